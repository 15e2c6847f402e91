// The records of one physics step: a contact between two bodies and a body inside a trigger
// volume, and the shape-pair functions that produce them. They live only during one step.
#pragma once

#include <glm/vec2.hpp>

class RigidBody;
class TriggerVolume;

struct Contact {
    RigidBody* a = nullptr;
    RigidBody* b = nullptr;
    glm::vec2 moveA{0.0f, 0.0f};  // position change of the latest correction of this contact
    glm::vec2 moveB{0.0f, 0.0f};
    glm::vec2 normal{0.0f, 0.0f};  // unit, from b towards a; (0, 0) for concentric circles
    float penetration = 0.0f;      // overlap depth along the normal
    float restitution = 0.0f;      // the smaller of the two bodies'
    float separatingVelocity = 0.0f;  // normal . (velocity a - velocity b), as last computed
};

struct TriggerPair {
    RigidBody* body = nullptr;
    TriggerVolume* trigger = nullptr;
};

// Fills contact when the two shapes, placed at pA and pB, strictly overlap; false otherwise.
// The generator may record the pair in either order (a, b): it decides which body is a.
using ContactGenerator = bool (*)(RigidBody* bodyA, const glm::vec2& pA, RigidBody* bodyB,
                                  const glm::vec2& pB, Contact& contact);
// Whether the body's shape at pB strictly overlaps the trigger's shape at pT.
using TriggerTest = bool (*)(const RigidBody& body, const glm::vec2& pB, const TriggerVolume& trigger,
                             const glm::vec2& pT);

// Indexed by the first shape's type * 2 + the second's: circle-circle, circle-box,
// box-circle, box-box.
bool GenerateCircleCircle(RigidBody* bodyA, const glm::vec2& pA, RigidBody* bodyB, const glm::vec2& pB,
                          Contact& contact);
bool GenerateCircleBox(RigidBody* bodyA, const glm::vec2& pA, RigidBody* bodyB, const glm::vec2& pB,
                       Contact& contact);
bool GenerateBoxCircle(RigidBody* bodyA, const glm::vec2& pA, RigidBody* bodyB, const glm::vec2& pB,
                       Contact& contact);
bool GenerateBoxBox(RigidBody* bodyA, const glm::vec2& pA, RigidBody* bodyB, const glm::vec2& pB,
                    Contact& contact);

// Indexed by the body's shape type * 2 + the trigger's.
bool TestCircleCircle(const RigidBody& body, const glm::vec2& pB, const TriggerVolume& trigger,
                      const glm::vec2& pT);
bool TestCircleBox(const RigidBody& body, const glm::vec2& pB, const TriggerVolume& trigger,
                   const glm::vec2& pT);
bool TestBoxCircle(const RigidBody& body, const glm::vec2& pB, const TriggerVolume& trigger,
                   const glm::vec2& pT);
bool TestBoxBox(const RigidBody& body, const glm::vec2& pB, const TriggerVolume& trigger,
                const glm::vec2& pT);
