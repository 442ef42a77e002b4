/*
 * Splits a recorded render command buffer back into its commands so tests can check their bytes.
 * Each command is one opcode byte followed by a payload whose length comes from the opcode's entry
 * in the payload size table. SplitCommands walks the stream that way, and Opcodes, CountOpcode and
 * WireMeshes each build on its result. WireMeshes keeps the mesh of the latest vertex-array
 * command and pairs it with each wireframe draw that follows.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>
#include "render/RenderCommandBuffer.h"
#include "render/RenderMesh.h"

// The recorded stream split into its commands, for tests that check bytes.
struct RecordedCommand {
    uint8_t mOpcode = 0;
    std::vector<uint8_t> mPayload;

    template <typename T>
    T As() const
    {
        T value{};
        // Copies no more than the payload holds, so a short payload leaves the rest of T zeroed: a
        // 4-byte T read from a 2-byte payload keeps its other 2 bytes at 0.
        std::memcpy(&value, mPayload.data(), sizeof(T) < mPayload.size() ? sizeof(T) : mPayload.size());
        return value;
    }
};

inline std::vector<RecordedCommand> SplitCommands(const KIV::RenderCommandBuffer& buffer)
{
    std::vector<RecordedCommand> out;
    const KIV::Array<uint8_t>& bytes = buffer.GetBytes();
    int32_t at = 0;
    // Stops at the recorded command count or at the end of the bytes, whichever comes first.
    for (int32_t i = 0; i < buffer.GetCommandCount() && at < bytes.Count(); ++i) {
        RecordedCommand c;
        c.mOpcode = bytes[at++];
        // An opcode past the table takes no payload, so the walk goes on from the very next byte.
        const int32_t size = c.mOpcode < KIV::kOpCount ? KIV::kOpPayloadSize[c.mOpcode] : 0;
        c.mPayload.assign(bytes.Data() + at, bytes.Data() + at + size);
        at += size;
        out.push_back(c);
    }
    return out;
}

inline std::vector<uint8_t> Opcodes(const KIV::RenderCommandBuffer& buffer)
{
    std::vector<uint8_t> ops;
    for (const RecordedCommand& c : SplitCommands(buffer)) ops.push_back(c.mOpcode);
    return ops;
}

inline int CountOpcode(const KIV::RenderCommandBuffer& buffer, uint8_t opcode)
{
    int n = 0;
    for (const RecordedCommand& c : SplitCommands(buffer)) n += c.mOpcode == opcode ? 1 : 0;
    return n;
}

// The pooled meshes the recorded stream draws as wire (line lists), in order.
inline std::vector<const KIV::RenderMesh*> WireMeshes(const KIV::RenderCommandBuffer& buffer,
                                                      const KIV::RenderPools& pools)
{
    std::vector<const KIV::RenderMesh*> meshes;
    const KIV::RenderMesh* mesh = nullptr;
    for (const RecordedCommand& c : SplitCommands(buffer)) {
        // The mesh stays current until the next vertex-array command; a null mesh skips every
        // wireframe draw until then.
        if (c.mOpcode == KIV::kOpVertexArrays) mesh = pools.GetMesh(c.As<uint32_t>());
        if (c.mOpcode == KIV::kOpDrawWireframe && mesh) meshes.push_back(mesh);
    }
    return meshes;
}
