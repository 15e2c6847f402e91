// The broad phase of the physics step: a uniform grid that proposes the pairs of bodies (and
// of bodies and triggers) that may overlap. It proposes every pair the all-pairs walk would
// find a contact for, in the order that walk visits them, so results stay bit-identical.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RigidBody;
class TriggerVolume;

class BroadPhase {
public:
    // A pair of list positions packed as (first << 32) | second.
    static uint32_t First(uint64_t pair) { return static_cast<uint32_t>(pair >> 32); }
    static uint32_t Second(uint64_t pair) { return static_cast<uint32_t>(pair); }

    // World units per cell; the level's tile size suits. The grid coarsens itself when the
    // bodies are spread too widely for the cell count.
    void SetCellSize(float worldUnits);

    // Fills pairs with (i, j), i < j, positions in bodies (list order), that are not both
    // static and whose shapes may overlap; sorted and without repeats.
    void FindBodyPairs(const std::vector<RigidBody*>& bodies, std::vector<uint64_t>& pairs);
    // Fills pairs with (body position, trigger position) for the non-static bodies whose
    // shapes may overlap a trigger's; sorted and without repeats.
    void FindTriggerPairs(const std::vector<RigidBody*>& bodies, const std::vector<TriggerVolume*>& triggers,
                          std::vector<uint64_t>& pairs);

    // The box an item may reach, a little larger than its shape so that rounding never hides
    // an overlap. Unbounded items (non-finite or far away) are paired with everything.
    struct Bounds {
        float minX, minY, maxX, maxY;
        bool unbounded;
    };

private:
    // Items bucketed by cell, each bucket in item order.
    class CellGrid {
    public:
        void Build(const std::vector<Bounds>& items, float cellSize);
        // Calls visit(item) for every item sharing a cell with the box, and every unbounded
        // item; an item may be visited more than once.
        template <class Visit>
        void ForEachNear(const Bounds& box, Visit visit) const;

    private:
        int CellX(float x) const;
        int CellY(float y) const;

        float m_originX = 0.0f;
        float m_originY = 0.0f;
        float m_maxX = 0.0f;
        float m_maxY = 0.0f;
        float m_cellSize = 1.0f;
        int m_sizeX = 0;
        int m_sizeY = 0;
        size_t m_itemCount = 0;
        std::vector<uint32_t> m_cellStart;  // m_sizeX * m_sizeY + 1 offsets into m_cellItems
        std::vector<uint32_t> m_cellItems;
        std::vector<uint32_t> m_unbounded;  // items in no cell, visited by every query
    };

    float m_cellSize = 1.0f;
    CellGrid m_bodyGrid;
    CellGrid m_triggerGrid;
    std::vector<Bounds> m_bodyBounds;
    std::vector<Bounds> m_triggerBounds;
    std::vector<uint8_t> m_bodyStatic;   // by body, beside the bounds, so queries stay in arrays
    std::vector<uint32_t> m_lastAsker;   // by body: the latest body whose query met it
    std::vector<uint64_t> m_found;       // body pairs in the order the queries found them
    std::vector<uint32_t> m_groupStart;  // by body: where its pairs start
};
