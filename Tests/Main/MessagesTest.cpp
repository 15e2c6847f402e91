// The message catalogue: names against the literal list, each class's type, the defaults
// and the entity-id rule of the animation message.
#include "Main/Messages.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The position of a name is the numeric value of its type, so order counts as much as spelling:
// "MSG_NONE" is 0, "MSG_PAUSE" is 8 and the last entry is 84. The names are literals rather than a
// copy of the engine's table, so a renamed, moved or dropped message fails the comparison instead
// of changing both sides at once. A new message needs its entry here at the same position.
const char* const kExpectedNames[] = {
    "MSG_NONE", "MSG_NEWGAME", "MSG_GAMELOADED", "MSG_EXITGAME",
    "MSG_CONTROLS", "MSG_QUIT", "MSG_RESTART", "MSG_LOAD_NEXT_LEVEL",
    "MSG_PAUSE", "MSG_GAMEOVER", "MSG_NEXT_LEVEL", "MSG_SKIP_LEVEL",
    "MSG_SAMPLE_FPS", "MSG_LEVEL_EDITOR", "MSG_LEVEL_EDITOR_CREATED", "MSG_TOGGLE_DRAW_BODY",
    "MSG_BUTTON_PRESS", "MSG_BUTTON_RELEASE", "MSG_MOUSE_MOVE", "MSG_MOUSE_WHEEL",
    "MSG_MOUSE_BUTTON_PRESS", "MSG_MOUSE_BUTTON_RELEASE", "MSG_CREATE_HERO", "MSG_CREATE_ENTITY",
    "MSG_CREATE_MOVING_ENTITY", "MSG_ENTITY_DIED", "MSG_MOVE_COMPLETE", "MSG_MOVE_ORDER",
    "MSG_MOVE_IN_DIRECTION", "MSG_STOP_MOVING", "MSG_DAMAGE_TARGET", "MSG_MOVE_START_END",
    "MSG_DIR", "MSG_COLLIDE", "MSG_SET_VELOCITY", "MSG_SET_DIRECTION",
    "MSG_TRIGGER", "MSG_DAMAGE_HEAL", "MSG_DUMMY", "MSG_USE_ATTACK",
    "MSG_STOP_ATTACK", "MSG_CHANGE_ATTACK_DIRECTION", "MSG_USE_MANA", "MSG_CHANGE_GAME_SPEED",
    "MSG_CHANGE_REPLAY_CAM", "MSG_APPLY_POWERUP", "MSG_DROP_POWERUP", "MSG_PERFORM_ACTION",
    "MSG_CANCEL_ACTION", "MSG_ACTION_COMPLETE", "MSG_ACTION_FAILED", "MSG_PICKUP_WEAPON",
    "MSG_CHEAT_ALMOST_ENDLEVEL", "MSG_CHEAT_GOD_MODE", "MSG_START_NW_GAME", "MSG_SERVER_NOT_FOUND",
    "MSG_NW_WAITING_FOR_PLAYERS", "MSG_LOST_CONNECTION", "MSG_PLAYER_DROPPED", "MSG_CANCEL_WAITING_SERVER",
    "MSG_LOADSOUND", "MSG_LOADMUSIC", "MSG_PLAYSOUND", "MSG_PLAYMUSIC",
    "MSG_TOGGLESOUND", "MSG_TOGGLEMUSIC", "MSG_TOGGLESOUNDEFFECTS", "MSG_WINDOW_RESIZE",
    "MSG_WINDOW_FOCUS_LOST", "MSG_WINDOW_FOCUS_GAINED", "MSG_CONTROLLER_ACTIVE", "MSG_ON_CREATE",
    "MSG_ON_DESTROY", "MSG_ON_STUN", "MSG_ON_ATTACK", "MSG_ON_HIT",
    "MSG_ANIMATION_CHANGE", "MSG_ANIMATION_COMPLETE", "MSG_LAUNCH_INGAMEMENU", "MSG_DESTROY_UIELEMENT",
    "MSG_RESOLUTION_UPDATE", "MSG_LAUNCH_SCORESCREEN", "MSG_LEVEL_EDITOR_LOAD_LEVEL", "MSG_LEVEL_EDITOR_CHANGE_CAMERA_VIEW_POS",
    "MSG_LEVEL_EDITOR_SET_LEVELFILE",
};

TEST(MessagesTest, NameTableMatchesTheCatalogue) {
    // Breaks the build when this list and the message count differ, which also keeps the loop's
    // index inside kExpectedNames.
    static_assert(sizeof(kExpectedNames) / sizeof(kExpectedNames[0]) == kMessageTypeCount, "85 names");
    // A wrong size ends the test here, because the loop goes on to look up a name for each value
    // below the count.
    ASSERT_EQ(g_messageNames.size(), kMessageTypeCount);
    for (uint32_t i = 0; i < kMessageTypeCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetMessageName(static_cast<MSG_TYPE>(i)), kExpectedNames[i]);
    }
    // The loop only casts numbers. These two checks go through the enumerators and so tie the
    // first and the last of them to the two ends of the table.
    EXPECT_EQ(GetMessageName(MSG_NONE), "MSG_NONE");
    EXPECT_EQ(GetMessageName(MSG_LEVEL_EDITOR_SET_LEVELFILE), "MSG_LEVEL_EDITOR_SET_LEVELFILE");
    // Addresses are compared, not contents: both calls have to return a reference to the same
    // table, not to a fresh copy.
    EXPECT_EQ(&GetMessageNames(), &GetMessageNames());
}

// Expected type and name beside a live message. The message is owned through its base class, so
// the checks see it as a receiver of an IMessage does, and the unique_ptr makes a row move-only.
struct ClassRow {
    std::unique_ptr<IMessage> message;
    uint32_t type;
    const char* name;
};

// Default-constructs T, so a class needs a constructor without arguments to be listed. Type and
// name come from the caller as literals; nothing expected is read back from the class under test.
template <class T>
ClassRow Row(uint32_t type, const char* name) {
    return ClassRow{std::make_unique<T>(), type, name};
}

// The types are plain numbers so that a shift in the enum shows. If an enumerator were inserted
// before MSG_PAUSE and the later ones moved up by one, PauseMsg would carry 9 where its row says
// 8. Rows may stand in any order: 43, 44, 52 and 53 come ahead of 16.
TEST(MessagesTest, EveryClassCarriesItsOwnType) {
    ClassRow rows[] = {
        Row<NewGameMsg>(1, "MSG_NEWGAME"),
        Row<GameLoadedMsg>(2, "MSG_GAMELOADED"),
        Row<ExitGameMsg>(3, "MSG_EXITGAME"),
        Row<MessageQuit>(5, "MSG_QUIT"),
        Row<RestartMsg>(6, "MSG_RESTART"),
        Row<PauseMsg>(8, "MSG_PAUSE"),
        Row<GameOverMsg>(9, "MSG_GAMEOVER"),
        Row<NextLevelMsg>(10, "MSG_NEXT_LEVEL"),
        Row<SkipLevelMsg>(11, "MSG_SKIP_LEVEL"),
        Row<SampleFPSMsg>(12, "MSG_SAMPLE_FPS"),
        Row<LevelEditorMsg>(13, "MSG_LEVEL_EDITOR"),
        Row<LevelEditorCreated>(14, "MSG_LEVEL_EDITOR_CREATED"),
        Row<ToggleDrawBodyMsg>(15, "MSG_TOGGLE_DRAW_BODY"),
        Row<ChangeGameSpeedMsg>(43, "MSG_CHANGE_GAME_SPEED"),
        Row<ChangeReplayCamMsg>(44, "MSG_CHANGE_REPLAY_CAM"),
        Row<CheatAlmostEndLevelMsg>(52, "MSG_CHEAT_ALMOST_ENDLEVEL"),
        Row<CheatGodModeMsg>(53, "MSG_CHEAT_GOD_MODE"),
        Row<ButtonPressedMsg>(16, "MSG_BUTTON_PRESS"),
        Row<ButtonReleasedMsg>(17, "MSG_BUTTON_RELEASE"),
        Row<MouseMoveMsg>(18, "MSG_MOUSE_MOVE"),
        Row<MouseWheelMsg>(19, "MSG_MOUSE_WHEEL"),
        Row<MouseButtonReleasedMsg>(21, "MSG_MOUSE_BUTTON_RELEASE"),
        Row<CreateHeroMsg>(22, "MSG_CREATE_HERO"),
        Row<EntityDiedMsg>(25, "MSG_ENTITY_DIED"),
        Row<MoveCompleteMsg>(26, "MSG_MOVE_COMPLETE"),
        Row<MoveOrderMsg>(27, "MSG_MOVE_ORDER"),
        Row<MoveInDirectionMsg>(28, "MSG_MOVE_IN_DIRECTION"),
        Row<StopMovingMsg>(29, "MSG_STOP_MOVING"),
        Row<DamageTargetMsg>(30, "MSG_DAMAGE_TARGET"),
        Row<EntityMovingMsg>(31, "MSG_MOVE_START_END"),
        Row<DirMsg>(32, "MSG_DIR"),
        Row<SetVelocityMsg>(34, "MSG_SET_VELOCITY"),
        Row<SetDirectionMsg>(35, "MSG_SET_DIRECTION"),
        Row<UseAttackMsg>(39, "MSG_USE_ATTACK"),
        Row<StopAttackMsg>(40, "MSG_STOP_ATTACK"),
        Row<ChangeAttackDirectionMsg>(41, "MSG_CHANGE_ATTACK_DIRECTION"),
        Row<UseManaMsg>(42, "MSG_USE_MANA"),
        Row<ApplyPowerupMsg>(45, "MSG_APPLY_POWERUP"),
        Row<PerformActionMsg>(47, "MSG_PERFORM_ACTION"),
        Row<CancelActionMsg>(48, "MSG_CANCEL_ACTION"),
        Row<AnimationCompleteMsg>(77, "MSG_ANIMATION_COMPLETE"),
        Row<CollideMsg>(33, "MSG_COLLIDE"),
        Row<TriggerMsg>(36, "MSG_TRIGGER"),
        Row<PickupWeaponMsg>(51, "MSG_PICKUP_WEAPON"),
        Row<StartNWGameMsg>(54, "MSG_START_NW_GAME"),
        Row<ServerNotFoundMsg>(55, "MSG_SERVER_NOT_FOUND"),
        Row<WaitingForPlayersMsg>(56, "MSG_NW_WAITING_FOR_PLAYERS"),
        Row<LostConnectionMsg>(57, "MSG_LOST_CONNECTION"),
        Row<PlayerDroppedMsg>(58, "MSG_PLAYER_DROPPED"),
        Row<CancelWaitingServerMsg>(59, "MSG_CANCEL_WAITING_SERVER"),
        Row<PlaySoundMsg>(62, "MSG_PLAYSOUND"),
        Row<PlayMusicMsg>(63, "MSG_PLAYMUSIC"),
        Row<ToggleSoundMsg>(64, "MSG_TOGGLESOUND"),
        Row<ToggleMusicMsg>(65, "MSG_TOGGLEMUSIC"),
        Row<ToggleSoundEffectsMsg>(66, "MSG_TOGGLESOUNDEFFECTS"),
        Row<WindowResizeMsg>(67, "MSG_WINDOW_RESIZE"),
        Row<WindowFocusLostMsg>(68, "MSG_WINDOW_FOCUS_LOST"),
        Row<WindowFocusGainedMsg>(69, "MSG_WINDOW_FOCUS_GAINED"),
        Row<ControllerActiveMsg>(70, "MSG_CONTROLLER_ACTIVE"),
        Row<LaunchGameMenuMsg>(78, "MSG_LAUNCH_INGAMEMENU"),
        Row<DestroyUIElementMsg>(79, "MSG_DESTROY_UIELEMENT"),
        Row<ResolutionUpdateMsg>(80, "MSG_RESOLUTION_UPDATE"),
        Row<LaunchScoreScreenMsg>(81, "MSG_LAUNCH_SCORESCREEN"),
        Row<LoadLevelMessage>(82, "MSG_LEVEL_EDITOR_LOAD_LEVEL"),
        Row<ChangeCameraViewPositionMessage>(83, "MSG_LEVEL_EDITOR_CHANGE_CAMERA_VIEW_POS"),
        Row<SetLevelFileMessage>(84, "MSG_LEVEL_EDITOR_SET_LEVELFILE"),
    };
    // The array takes its size from the rows, so this literal has to change together with them; a
    // row lost in an edit fails here instead of quietly shrinking the test.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), 66u);
    for (const ClassRow& row : rows) {
        // All rows fail on the same source lines, so the trace is what tells which class was
        // wrong.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<uint32_t>(row.message->type), row.type);
        EXPECT_EQ(row.message->GetName(), row.name);
    }
}

// The three fields get different values so the result shows which one was read: 7 is
// m_animEntityId, while 3 would be m_entityId. The call goes through IEntityMsg because code that
// handles entity messages in general sees only that base.
TEST(MessagesTest, AnimationCompleteReportsItsSecondField) {
    AnimationCompleteMsg msg;
    msg.m_entityId = 3;
    msg.m_animation = 2;
    msg.m_animEntityId = 7;
    const IEntityMsg& base = msg;
    EXPECT_EQ(base.GetEntityId(), 7u);
    // The counterpart: a message without the special rule reports its m_entityId.
    DamageTargetMsg damage;
    damage.m_entityId = 5;
    EXPECT_EQ(static_cast<const IEntityMsg&>(damage).GetEntityId(), 5u);
}

// An attack message that nobody filled in must not look like a real order. Target 0 names no
// entity, since ids start at 1, and slot -1 cannot be mistaken for slot 0, which is a usable
// weapon slot.
TEST(MessagesTest, AttackDefaults) {
    UseAttackMsg use;
    EXPECT_EQ(use.m_entityId, 0u);
    EXPECT_EQ(use.m_targetId, 0u);
    EXPECT_EQ(use.m_slot, -1);
    EXPECT_EQ(use.m_dirX, 0.0f);
    EXPECT_EQ(use.m_dirY, 0.0f);
    EXPECT_EQ(ChangeAttackDirectionMsg().m_slot, -1);
    EXPECT_EQ(StopAttackMsg().m_slot, -1);
}

TEST(MessagesTest, ArgumentConstructorsKeepTheirFields) {
    // A made-up address that is only stored and compared. The constructor must not follow the
    // pointer; reading through it would be undefined behaviour.
    Player* source = reinterpret_cast<Player*>(0x10);
    // 1.5, -2 and 0.25 are exact in binary floating point, so the checks below can use plain
    // equality without a tolerance.
    PlaySoundMsg sound("hit.ogg", glm::vec2(1.5f, -2.0f), source, 0.25f);
    EXPECT_EQ(sound.m_name, "hit.ogg");
    EXPECT_EQ(sound.m_position.x, 1.5f);
    EXPECT_EQ(sound.m_position.y, -2.0f);
    EXPECT_EQ(sound.m_source, source);
    EXPECT_EQ(sound.m_volume, 0.25f);
    EXPECT_EQ(PlayMusicMsg("theme").m_name, "theme");
    EXPECT_EQ(LoadLevelMessage("Levels/Level2.txt").m_path, "Levels/Level2.txt");
    // Again an address to compare only, never a Level to use.
    Level* level = reinterpret_cast<Level*>(0x20);
    SetLevelFileMessage setFile(level, "Levels/Level3.txt");
    EXPECT_EQ(setFile.m_level, level);
    EXPECT_EQ(setFile.m_file, "Levels/Level3.txt");
}

TEST(MessagesTest, NameOutsideTheTableIsAnAssertionNotARead) {
    // The count itself, 85, is the first value past the end, as the last valid one is 84. The call
    // runs in a child process, so its exit does not end the test run, and only a regular exit with
    // code 1 passes, not a crash.
    EXPECT_EXIT(GetMessageName(static_cast<MSG_TYPE>(kMessageTypeCount)), ::testing::ExitedWithCode(1), "");
}

} // namespace
