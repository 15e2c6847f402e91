// The uniform-grid broad phase. It only proposes pairs; the contact generators decide, so a
// proposal too many costs time and a proposal too few would change the game.
#include "Physics/BroadPhase.h"

#include "Base/Assert.h"
#include "Physics/RigidBody.h"
#include "Physics/Shape.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this distance from the origin an item is not bucketed but paired with everything.
constexpr float kFarCoordinate = 1.0e6f;
// An item spanning more cells than this is paired with everything instead.
constexpr int kMaxCellsPerItem = 64;

// Half extents of a shape. Negative design sizes still overlap within their magnitude, so the
// magnitude is the safe reach.
void ExtentsOf(const Shape* shape, float& ex, float& ey) {
    if (shape->GetType() == SHAPE_CIRCLE) {
        ex = std::fabs(static_cast<const ShapeCircle*>(shape)->m_radius);
        ey = ex;
        return;
    }
    const ShapeAAB* box = static_cast<const ShapeAAB*>(shape);
    ex = std::fabs(box->m_halfWidth);
    ey = std::fabs(box->m_halfHeight);
}

BroadPhase::Bounds BoundsOf(const Shape* shape, const glm::vec2& p) {
    float ex = 0.0f;
    float ey = 0.0f;
    ExtentsOf(shape, ex, ey);
    // The generators round differently from these sums; a relative margin far above float
    // rounding keeps every real overlap inside the box.
    const float pad = 1.0e-5f * (std::fabs(p.x) + std::fabs(p.y) + ex + ey) + 1.0e-5f;
    BroadPhase::Bounds b{p.x - ex - pad, p.y - ey - pad, p.x + ex + pad, p.y + ey + pad, false};
    const bool near = std::fabs(b.minX) < kFarCoordinate && std::fabs(b.maxX) < kFarCoordinate &&
                      std::fabs(b.minY) < kFarCoordinate && std::fabs(b.maxY) < kFarCoordinate;
    // The comparisons above are false for NaN, so non-finite items are unbounded too.
    b.unbounded = !near;
    return b;
}

uint64_t Pack(uint32_t first, uint32_t second) {
    return (static_cast<uint64_t>(first) << 32) | second;
}

void SortUnique(std::vector<uint64_t>& pairs) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

} // namespace

// ---------------------------------------------------------------- cell grid

int BroadPhase::CellGrid::CellX(float x) const {
    const int c = static_cast<int>((x - m_originX) / m_cellSize);
    return c < 0 ? 0 : (c >= m_sizeX ? m_sizeX - 1 : c);
}

int BroadPhase::CellGrid::CellY(float y) const {
    const int c = static_cast<int>((y - m_originY) / m_cellSize);
    return c < 0 ? 0 : (c >= m_sizeY ? m_sizeY - 1 : c);
}

void BroadPhase::CellGrid::Build(const std::vector<Bounds>& items, float cellSize) {
    m_itemCount = items.size();
    m_unbounded.clear();
    m_cellItems.clear();
    m_sizeX = 0;
    m_sizeY = 0;
    bool any = false;
    for (const Bounds& b : items) {
        if (b.unbounded)
            continue;
        m_originX = any ? std::min(m_originX, b.minX) : b.minX;
        m_originY = any ? std::min(m_originY, b.minY) : b.minY;
        m_maxX = any ? std::max(m_maxX, b.maxX) : b.maxX;
        m_maxY = any ? std::max(m_maxY, b.maxY) : b.maxY;
        any = true;
    }
    if (any) {
        // Coarsen until the cells number about four per item.
        m_cellSize = cellSize;
        const double limit = 4.0 * static_cast<double>(items.size()) + 64.0;
        const double spanX = static_cast<double>(m_maxX) - m_originX;
        const double spanY = static_cast<double>(m_maxY) - m_originY;
        while ((std::floor(spanX / m_cellSize) + 1.0) * (std::floor(spanY / m_cellSize) + 1.0) > limit)
            m_cellSize *= 2.0f;
        // Cells start an eighth of a cell before the lowest box: a box on a tile of the cell's
        // size, padded a little, then covers two cells per axis instead of reaching back into
        // a third, and a smaller box inside a tile mostly one.
        m_originX -= 0.125f * m_cellSize;
        m_originY -= 0.125f * m_cellSize;
        m_sizeX = static_cast<int>((m_maxX - m_originX) / m_cellSize) + 1;
        m_sizeY = static_cast<int>((m_maxY - m_originY) / m_cellSize) + 1;
    }
    m_cellStart.assign(static_cast<size_t>(m_sizeX) * static_cast<size_t>(m_sizeY) + 1, 0);
    // Two passes, counting then filling, keep every bucket in item order.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < items.size(); ++i) {
            const Bounds& b = items[i];
            if (b.unbounded) {
                if (pass == 0)
                    m_unbounded.push_back(i);
                continue;
            }
            const int x0 = CellX(b.minX), x1 = CellX(b.maxX);
            const int y0 = CellY(b.minY), y1 = CellY(b.maxY);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerItem) {
                if (pass == 0)
                    m_unbounded.push_back(i);
                continue;
            }
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(m_sizeX) + static_cast<size_t>(x);
                    if (pass == 0)
                        ++m_cellStart[cell + 1];
                    else
                        m_cellItems[m_cellStart[cell]++] = i;
                }
            }
        }
        if (pass == 0) {
            for (size_t c = 1; c < m_cellStart.size(); ++c)
                m_cellStart[c] += m_cellStart[c - 1];
            m_cellItems.resize(m_cellStart.back());
        }
    }
    // The fill pass moved each start to the next bucket's start; shift them back.
    for (size_t c = m_cellStart.size() - 1; c > 0; --c)
        m_cellStart[c] = m_cellStart[c - 1];
    m_cellStart[0] = 0;
}

template <class Visit>
void BroadPhase::CellGrid::ForEachNear(const Bounds& box, Visit visit) const {
    if (box.unbounded) {
        for (uint32_t i = 0; i < m_itemCount; ++i)
            visit(i);
        return;
    }
    const bool inside = m_sizeX > 0 && box.maxX >= m_originX && box.minX <= m_maxX &&
                        box.maxY >= m_originY && box.minY <= m_maxY;
    if (inside) {
        const int x0 = CellX(box.minX), x1 = CellX(box.maxX);
        const int y0 = CellY(box.minY), y1 = CellY(box.maxY);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(m_sizeX) + static_cast<size_t>(x);
                for (uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k)
                    visit(m_cellItems[k]);
            }
        }
    }
    for (uint32_t i : m_unbounded)
        visit(i);
}

// ---------------------------------------------------------------- pairs

void BroadPhase::SetCellSize(float worldUnits) {
    QASSERT(worldUnits > 0.0f && std::isfinite(worldUnits));
    m_cellSize = worldUnits;
}

void BroadPhase::FindBodyPairs(const std::vector<RigidBody*>& bodies, std::vector<uint64_t>& pairs) {
    m_bodyBounds.clear();
    m_bodyStatic.clear();
    for (const RigidBody* body : bodies) {
        m_bodyBounds.push_back(BoundsOf(body->m_pBodyShape, body->m_position));
        m_bodyStatic.push_back(body->m_static ? 1 : 0);
    }
    m_bodyGrid.Build(m_bodyBounds, m_cellSize);
    // Only moving bodies ask, so a pair of two static bodies is never proposed. Two bodies
    // that may overlap find each other (sharing a cell is symmetric, and an item the grid
    // could not bucket is near everything), so of two moving bodies only the first keeps the
    // pair; a body met in an earlier cell of the same query is skipped.
    m_lastAsker.assign(bodies.size(), UINT32_MAX);
    m_found.clear();
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        if (m_bodyStatic[i])
            continue;
        m_bodyGrid.ForEachNear(m_bodyBounds[i], [&](uint32_t j) {
            if (j == i || m_lastAsker[j] == i)
                return;
            m_lastAsker[j] = i;
            if (j > i)
                m_found.push_back(Pack(i, j));
            else if (m_bodyStatic[j])
                m_found.push_back(Pack(j, i));
        });
    }
    // Grouped by first body with a counting pass, then each small group sorted.
    m_groupStart.assign(bodies.size() + 1, 0);
    for (uint64_t pair : m_found)
        ++m_groupStart[First(pair) + 1];
    for (size_t g = 1; g < m_groupStart.size(); ++g)
        m_groupStart[g] += m_groupStart[g - 1];
    pairs.resize(m_found.size());
    for (uint64_t pair : m_found)
        pairs[m_groupStart[First(pair)]++] = pair;
    // The fill moved each start to the next group's start.
    uint32_t start = 0;
    for (size_t g = 0; g < bodies.size(); ++g) {
        std::sort(pairs.begin() + start, pairs.begin() + m_groupStart[g]);
        start = m_groupStart[g];
    }
}

void BroadPhase::FindTriggerPairs(const std::vector<RigidBody*>& bodies,
                                  const std::vector<TriggerVolume*>& triggers, std::vector<uint64_t>& pairs) {
    pairs.clear();
    if (triggers.empty())
        return;
    m_triggerBounds.clear();
    for (const TriggerVolume* trigger : triggers)
        m_triggerBounds.push_back(BoundsOf(trigger->m_pTriggerBodyShape, trigger->m_position));
    m_triggerGrid.Build(m_triggerBounds, m_cellSize);
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i]->m_static)
            continue;
        const Bounds box = BoundsOf(bodies[i]->m_pBodyShape, bodies[i]->m_position);
        m_triggerGrid.ForEachNear(box, [&](uint32_t t) { pairs.push_back(Pack(i, t)); });
    }
    SortUnique(pairs);
}
