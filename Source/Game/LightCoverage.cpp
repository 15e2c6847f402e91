// The light coverage record: every mark is paired with one unmark of the same disc.
#include "Game/LightCoverage.h"

#include "Game/Level.h"

namespace {

// Off every level: a disc moved from or to here touches no tile.
const glm::vec2 kOffLevel(-1.0f, -1.0f);

} // namespace

LightCoverage::LightCoverage() : m_move(&Level::MoveLight) {}

void LightCoverage::Mark(float radius, const glm::vec2& position) {
    Unmark();
    m_move(radius, kOffLevel, position);
    m_marked = true;
    m_radius = radius;
    m_position = position;
}

void LightCoverage::Unmark() {
    if (!m_marked)
        return;
    m_move(m_radius, m_position, kOffLevel);
    m_marked = false;
}

void LightCoverage::Move(const glm::vec2& position) {
    if (!m_marked)
        return;
    m_move(m_radius, m_position, position);
    m_position = position;
}
