// The input services over the running engine: the Core's message bus, the window's key
// state and, as they come to exist, the network route, the world and the cameras.
#pragma once

#include "Input/InputServices.h"

class EngineInputServices : public IInputServices {
public:
    void Broadcast(IMessage& msg) override;
    void SendGameMessage(IMessage& msg) override;
    void RequestRestart() override;
    bool CheatsAllowed() override;
    bool FindHero(HeroInfo& hero) override;
    glm::vec2 PickWorldPoint(const glm::vec2& windowPixel) override;
    int TileSize() override;
    std::vector<uint32_t> PlayerHeroIds() override;
    glm::vec3 CameraRight() override;
    const uint8_t* KeyboardState() override;
    bool HudHandleClick(int button, const glm::vec2& position) override;
};
