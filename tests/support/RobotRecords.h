#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "base/MemoryStream.h"
#include "physics/joints/Joint.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"

namespace KIV {

inline std::vector<uint8_t> BytesOf(const MemoryStream& s, int32_t from, int32_t to)
{
    return {s.GetData() + from, s.GetData() + to};
}

// A part's state record as its robot's stream holds it.
template <typename Part>
std::vector<uint8_t> RecordOf(const Part& part)
{
    MemoryStream s;
    EXPECT_TRUE(part.WriteState(s));
    return BytesOf(s, 0, s.GetSize());
}

// One part record of a robot stream: where it starts, and its bytes.
struct PartRecord {
    int32_t at = 0;
    std::vector<uint8_t> bytes;
};

// A robot stream's part records, kind by kind, measured by their own readers.
struct PartRecords {
    std::vector<PartRecord> toys, joints, systems;
};

inline PartRecords SplitRecords(MemoryStream& stream)
{
    PartRecords records;
    stream.SetPosition(0);
    Robot probe;
    EXPECT_EQ(probe.ReadFromStream(stream), RecordRead::Complete);
    uint8_t stateVersion = 0;
    EXPECT_TRUE(stream.ReadByte(stateVersion));
    auto take = [&](std::vector<PartRecord>& out, auto readOne) {
        int32_t count = 0;
        EXPECT_TRUE(stream.ReadInt(count));
        for (int32_t i = 0; i < count; ++i) {
            const int32_t at = stream.GetPosition();
            readOne();
            out.push_back({at, BytesOf(stream, at, stream.GetPosition())});
        }
    };
    take(records.toys, [&] { Toy().ReadState(stream); });
    take(records.joints, [&] { Joint().ReadState(stream); });
    take(records.systems, [&] { ParticleSystem().ReadProps(stream, true); });
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    return records;
}

inline PartRecords SplitRecordsOfFile(const std::string& path)
{
    MemoryStream file;
    EXPECT_TRUE(file.LoadFromFile(path)) << path;
    return SplitRecords(file);
}

} // namespace KIV
