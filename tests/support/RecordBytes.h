#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The bytes of a record written out by hand, field by field, little-endian as
// the files store them: what a writer must give and a reader must take.
class RecordBytes {
public:
    RecordBytes& U8(uint8_t v)
    {
        mBytes.push_back(v);
        return *this;
    }
    RecordBytes& I32(int32_t v)
    {
        uint8_t x[4];
        std::memcpy(x, &v, 4);
        mBytes.insert(mBytes.end(), x, x + 4);
        return *this;
    }
    RecordBytes& F32(float v)
    {
        int32_t i;
        std::memcpy(&i, &v, 4);
        return I32(i);
    }
    // A text as the byte streams store it: its length, then its characters.
    RecordBytes& Text(const std::string& t)
    {
        I32(static_cast<int32_t>(t.size()));
        return Chars(t, t.size());
    }
    // Characters in a field of a fixed width, zero-filled (names).
    RecordBytes& Chars(const std::string& t, size_t width)
    {
        mBytes.insert(mBytes.end(), t.begin(), t.end());
        mBytes.insert(mBytes.end(), width - t.size(), 0);
        return *this;
    }
    RecordBytes& Append(const uint8_t* data, size_t n)
    {
        mBytes.insert(mBytes.end(), data, data + n);
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return mBytes; }
    size_t Size() const { return mBytes.size(); }

private:
    std::vector<uint8_t> mBytes;
};
