// The level editor's mouse and keys on a headless world: snapping, picking below the cursor,
// double clicks into moving, dragging with and without snapping, group moves with left shift,
// clones placed with the mouse, the camera drag and the wheel's zoom.
#include "LevelEditor/LevelEditorInput.h"

#include "EditorWorld.h"
#include "Game/Body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Lets the tests speak in ground points: GroundPicker turns them into the pixels that the mouse
// handlers take.
class LevelEditorInputTest : public EditorWorld {
protected:
    LevelEditorInput& Input() { return m_editor->Input(); }
    // ClickAt allows for the ten pixels a click is picked below the cursor, so the pick lands on
    // the given point. MoveTo passes PixelOf as it is, because a move has no such shift.
    void ClickOn(const glm::vec2& ground) { Input().OnMouseDown(1, GroundPicker::ClickAt(ground)); }
    void MoveTo(const glm::vec2& ground) { Input().OnMouseMove(GroundPicker::PixelOf(ground)); }
    // The component is not checked, so this is only for entities with a body.
    static Body* BodyOf(Entity* e) { return static_cast<Body*>(e->GetComponent(CT_BODY)); }
    // Rounds to thousandths, because a point that went to a pixel and back is no longer exact:
    // 7.2999997 and 7.3 both give 7.3.
    static glm::vec2 Near(const glm::vec2& v) { return glm::vec2(std::round(v.x * 1000.0f), std::round(v.y * 1000.0f)) / 1000.0f; }
};

} // namespace

TEST(LevelEditorSnapTest, PointsSnapToTheCentreOfTheirTile) {
    // The centre is (floor(p / tile) + 0.5) * tile on each axis: 3.9 on tiles of 2 is in tile 1,
    // centre 3; 7.2 on tiles of 5 is in tile 1, centre 7.5. Rounding towards zero instead of down
    // would put -0.5 at 1, not -1.
    const struct {
        glm::vec2 point;
        int tile;
        glm::vec2 snapped;
    } rows[] = {
        {{3.9f, 0.2f}, 2, {3.0f, 1.0f}},
        {{0.0f, 0.0f}, 2, {1.0f, 1.0f}},
        {{1.99f, 2.0f}, 2, {1.0f, 3.0f}},
        {{-0.5f, 0.0f}, 2, {-1.0f, 1.0f}},  // left of the origin: the tile there, not tile 0
        {{7.2f, 4.7f}, 1, {7.5f, 4.5f}},
        {{7.2f, 4.7f}, 5, {7.5f, 2.5f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.point.x) + "," + std::to_string(row.point.y) + " on " + std::to_string(row.tile));
        EXPECT_EQ(LevelEditorInput::SnapToTile(row.point, row.tile), row.snapped);
    }
}

TEST_F(LevelEditorInputTest, AClickPicksTenPixelsBelowTheCursorAndSelects) {
    Start();
    Entity* crate = First("Crate");  // at (5, 3)
    ClickOn(crate->GetPosition());
    ASSERT_EQ(m_picker.asked.size(), 1u);
    EXPECT_EQ(m_picker.asked[0], GroundPicker::PixelOf(crate->GetPosition()));
    EXPECT_EQ(m_editor->GetSelected(), crate);
    EXPECT_EQ(m_followCamera.m_desiredLookAt, glm::vec3(5.0f, 3.0f, 0.0f));
    EXPECT_FALSE(m_editor->m_moving);
    // Empty floor keeps the selection; a trigger can be picked too.
    ClickOn(glm::vec2(19.0f, 15.0f));
    EXPECT_EQ(m_editor->GetSelected(), crate);
    ClickOn(First("Switch")->GetPosition());
    EXPECT_EQ(m_editor->GetSelected(), First("Switch"));
}

TEST_F(LevelEditorInputTest, OnlyTwoClicksWithinHalfASecondStartAMove) {
    Start();
    const struct {
        const char* name;
        float secondsBetween;
        bool moves;
    } rows[] = {{"quick", 0.2f, true}, {"just in time", 0.45f, true}, {"slow", 0.6f, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // No time passes between the last click of one row and the first of the next, so each row
        // has to begin with nothing selected.
        m_editor->SelectEntity(nullptr, glm::vec3(0.0f));
        Entity* crate = First("Crate");
        ClickOn(crate->GetPosition());
        // Steps of 0.05 add up with rounding errors; the 1e-4 keeps them from causing an extra
        // step. So 0.2 takes 4 steps, 0.45 takes 9 and 0.6 takes 12.
        for (float t = 0.0f; t < row.secondsBetween - 1e-4f; t += 0.05f)
            Input().Update(0.05f);
        ClickOn(crate->GetPosition());
        EXPECT_EQ(m_editor->m_moving, row.moves);
        EXPECT_EQ(m_editor->GetSelected(), crate);
        // The click that ends a move is no first click of a double click.
        if (row.moves) {
            // Cleared while the move is still on, so the mark seen after the next click comes from
            // putting the crate down.
            m_editor->MarkSaved();
            ClickOn(crate->GetPosition());
            EXPECT_FALSE(m_editor->m_moving);
            EXPECT_TRUE(m_editor->IsModified());
            ClickOn(crate->GetPosition());
            EXPECT_FALSE(m_editor->m_moving);
        }
    }
}

TEST_F(LevelEditorInputTest, AMovedEntityFollowsTheGroundPointSnappedWhenAsked) {
    Start();
    Entity* crate = First("Crate");
    Select(crate);
    MoveTo(glm::vec2(9.0f, 9.0f));
    EXPECT_EQ(crate->GetPosition(), glm::vec2(5.0f, 3.0f)) << "not moving yet";
    // Buttons are told apart by the address of the field they are bound to; this one switches the
    // move on.
    LevelEditor::OnButton(&m_editor->m_moving);
    MoveTo(glm::vec2(7.3f, 9.9f));
    EXPECT_EQ(Near(crate->GetPosition()), glm::vec2(7.3f, 9.9f));
    EXPECT_EQ(Near(BodyOf(crate)->m_position), glm::vec2(7.3f, 9.9f)) << "the body goes along";
    LevelEditor::OnButton(&m_settings.snapToTile);
    MoveTo(glm::vec2(7.3f, 9.9f));
    EXPECT_EQ(crate->GetPosition(), glm::vec2(7.0f, 9.0f));
    // A click during a move ends it where the entity stands; the clicked point (0, 0) is not used.
    ClickOn(glm::vec2(0.0f));
    MoveTo(glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(crate->GetPosition(), glm::vec2(7.0f, 9.0f)) << "the click put it down";
}

TEST_F(LevelEditorInputTest, ADragFollowsTheGroundAndStaysOnTheMap) {
    Start();  // 10 x 8 tiles of 2: the map spans 20 x 16
    Entity* crate = First("Crate");
    Select(crate);
    LevelEditor::OnButton(&m_editor->m_moving);
    // Points off the map are held at its edge before snapping. The far edge is the last float
    // below 20, because 20 itself would be in tile 10 and snap to 21, outside the map: (25, 17)
    // becomes just under (20, 16) and snaps to (19, 15).
    const struct {
        glm::vec2 ground;
        bool snap;
        glm::vec2 placed;
    } rows[] = {
        {{12.5f, 7.5f}, false, {12.5f, 7.5f}},  // empty floor: the ground, not the far point
        {{25.0f, -3.0f}, false, {std::nextafter(20.0f, 0.0f), 0.0f}},
        {{-4.0f, 30.0f}, true, {1.0f, 15.0f}},
        {{25.0f, 17.0f}, true, {19.0f, 15.0f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.ground.x) + "," + std::to_string(row.ground.y));
        m_settings.snapToTile = row.snap;
        MoveTo(row.ground);
        EXPECT_EQ(Near(crate->GetPosition()), Near(row.placed));
    }
}

TEST_F(LevelEditorInputTest, WithLeftShiftEveryEntityOfTheDefinitionMovesByTheSameOffset) {
    Start();
    const std::vector<Entity*> crates = EntitiesOf("Crate");  // at (5, 3) and (9, 3)
    Entity* barrel = First("Barrel");
    ASSERT_EQ(crates.size(), 2u);
    Select(crates[0]);
    LevelEditor::OnButton(&m_editor->m_moving);
    Input().OnKeyDown(LEVEL_EDITOR_GROUP_SCANCODE, nullptr);
    MoveTo(glm::vec2(6.0f, 5.0f));
    // The selected crate went from (5, 3) to (6, 5), an offset of (1, 2), so the other goes from
    // (9, 3) to (10, 5).
    EXPECT_EQ(crates[1]->GetPosition(), glm::vec2(10.0f, 5.0f));
    EXPECT_EQ(barrel->GetPosition(), glm::vec2(5.0f, 7.0f)) << "another definition stays";
    // Snapped, each lands on the centre of its own tile.
    LevelEditor::OnButton(&m_settings.snapToTile);
    MoveTo(glm::vec2(6.6f, 5.4f));
    EXPECT_EQ(crates[0]->GetPosition(), glm::vec2(7.0f, 5.0f));
    // From (10, 5) the offset (0.6, 0.4) leads to (10.6, 5.4), in the tile with centre (11, 5).
    EXPECT_EQ(crates[1]->GetPosition(), glm::vec2(11.0f, 5.0f));
    Input().OnKeyUp(LEVEL_EDITOR_GROUP_SCANCODE, nullptr);
    MoveTo(glm::vec2(3.0f, 3.0f));
    EXPECT_EQ(crates[0]->GetPosition(), glm::vec2(3.0f, 3.0f));
    EXPECT_EQ(crates[1]->GetPosition(), glm::vec2(11.0f, 5.0f));
    // Shift let go elsewhere (a menu, the focus) no longer counts.
    Input().OnKeyDown(LEVEL_EDITOR_GROUP_SCANCODE, nullptr);
    Input().ReleaseHeldInput();
    EXPECT_FALSE(Input().IsGroup());
}

TEST_F(LevelEditorInputTest, ACloneFollowsTheMouseUntilAClickPutsItDown) {
    Start();
    Entity* crate = First("Crate");
    Select(crate);
    LevelEditor::OnButton(&m_settings.snapToTile);
    m_editor->MarkSaved();
    LevelEditor::OnButton(&m_editor->m_placing);
    Entity* copy = m_editor->GetSelected();
    ASSERT_NE(copy, crate);
    MoveTo(glm::vec2(12.2f, 12.9f));
    EXPECT_EQ(copy->GetPosition(), glm::vec2(13.0f, 13.0f));
    EXPECT_EQ(crate->GetPosition(), glm::vec2(5.0f, 3.0f));
    ClickOn(glm::vec2(0.0f));
    EXPECT_FALSE(m_editor->m_placing);
    EXPECT_TRUE(m_editor->IsModified());
    EXPECT_EQ(m_editor->GetSelected(), copy);
    // The copy stands in the physics where it was put.
    ClickOn(glm::vec2(13.0f, 13.0f));
    EXPECT_EQ(m_editor->GetSelected(), copy);
    ClickOn(crate->GetPosition());
    EXPECT_EQ(m_editor->GetSelected(), crate);
}

TEST_F(LevelEditorInputTest, ARightDragMovesOnlyTheFreeCamera) {
    Start();
    // Messages from the start-up are dropped so that the counts below cover the drag alone.
    m_recorder.types.clear();
    Input().OnMouseDown(3, glm::vec2(200.0f, 300.0f));
    Input().OnMouseMove(glm::vec2(300.0f, 300.0f));
    // The message goes out in either camera mode; only its effect depends on the mode.
    EXPECT_EQ(m_recorder.Count(MSG_LEVEL_EDITOR_CHANGE_CAMERA_VIEW_POS), 1);
    const glm::vec3 followView = m_followCamera.m_desiredEye;
    EXPECT_EQ(m_freeCamera.m_position, glm::vec3(10.0f, -10.0f, 25.0f)) << "the follow camera is in use";

    LevelEditor::OnButton(&m_freeCameraMode);
    Input().OnMouseMove(glm::vec2(400.0f, 300.0f));  // 100 px right: a delta of (1, 0)
    // Move(1, 0) goes against the right vector (20, 0, 0) by the speed 5.
    EXPECT_EQ(m_freeCamera.m_position, glm::vec3(-90.0f, -10.0f, 25.0f));
    Input().OnMouseUp(3, glm::vec2(400.0f, 300.0f));
    Input().OnMouseMove(glm::vec2(500.0f, 300.0f));
    EXPECT_EQ(m_freeCamera.m_position, glm::vec3(-90.0f, -10.0f, 25.0f)) << "the drag ended";
    EXPECT_EQ(m_followCamera.m_desiredEye, followView);
    EXPECT_EQ(m_recorder.Count(MSG_LEVEL_EDITOR_CHANGE_CAMERA_VIEW_POS), 2);
}

TEST_F(LevelEditorInputTest, TheWheelZoomsInHundredthsAndNeverLeavesTheBounds) {
    Start();
    Input().OnMouseWheel(0, 1);
    EXPECT_FLOAT_EQ(m_settings.zoom, 0.99f);
    EXPECT_FLOAT_EQ(m_followCamera.m_zoom, 0.99f);
    // From 0.99 the lower bound is under 90 steps away, so more than half of these turns are
    // refused and the zoom stays at its last value above 0.1.
    for (int i = 0; i < 200; ++i)
        Input().OnMouseWheel(0, 1);
    EXPECT_GT(m_settings.zoom, 0.1f);
    EXPECT_LT(m_settings.zoom, 0.11f);
    // Going back up from about 0.1 to 10 takes some 990 steps, so 1200 are enough to run into the
    // upper bound.
    for (int i = 0; i < 1200; ++i)
        Input().OnMouseWheel(0, -1);
    EXPECT_LT(m_settings.zoom, 10.0f);
    EXPECT_GT(m_settings.zoom, 9.98f);
}
