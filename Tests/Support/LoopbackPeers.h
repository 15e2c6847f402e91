// Test helpers for talking to a server or a client over 127.0.0.1: reading whole frames from a
// socket, and starting the QuillServer program and waiting until it answers discovery.
#pragma once

#include "Network/Protocol.h"
#include "Platform/Socket.h"
#include "Support/FrameBytes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Reads what the socket holds now into the assembler and appends every whole frame it
// completes. False once the peer has closed the connection or the read failed; the caller
// closes its end.
[[nodiscard]] bool ReadWholeFrames(Platform::SocketHandle socket, FrameAssembler& assembler, std::vector<Bytes>& frames);

// Starts the server program on port and 127.0.0.1, writing into documents (its documents
// folder, also where its console output goes). The process id, or 0 or less on failure.
int StartServerProgram(const std::string& program, uint16_t port, const std::filesystem::path& documents);

// Probes the server on port until it answers discovery, as it does once both its sockets are
// bound; false when it has not answered within timeoutMs.
[[nodiscard]] bool WaitForServerAnswer(uint16_t port, uint32_t timeoutMs = 5000);
