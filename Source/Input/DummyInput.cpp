// The cursor report of the handler outside play.
#include "Input/DummyInput.h"

#include "Input/InputServices.h"
#include "Main/Messages.h"

void DummyInput::OnMouseMove(const glm::vec2& position) {
    MouseMoveMsg msg;
    msg.m_x = position.x;
    msg.m_y = position.y;
    m_services.Broadcast(msg);
}
