/*
 * Turns a Demo into the bytes of a demo file and back, and reduces a flight's state to a fixed
 * 87-byte record and its 64-bit check. Encoding appends fields little-endian in file order: the
 * header, the run-length frames with LEB128 numbers, the trailer, and a CRC-32 over everything
 * before it. Decoding walks the same order through a Reader whose first failure sticks, so later
 * fields read as 0 and the first reason is the one returned. The checksum is compared only after
 * every field has passed its own checks and no byte is left over. flightRecord and flightCheck
 * serve both recording and playback, so both sides hash the same bytes.
 */
#include "game/DemoFormat.h"

#include <zlib.h>

#include <cstring>

namespace {

// ---- writing, little-endian ----

void putBytes(std::vector<uint8_t>& out, uint64_t value, int count) {
    // Byte i is bits 8i to 8i+7 of value, so putBytes(out, 0x1234, 2) appends 0x34 then 0x12; bits
    // above `count` bytes are dropped.
    for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies the float's bit pattern rather than converting its value, so NaN payloads and the sign of
// zero reach the record unchanged.
template <typename T>
uint64_t bitsOf(T value) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8, "a float or a double");
    if constexpr (sizeof(T) == 4) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    } else {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        return bits;
    }
}

// Unsigned LEB128: seven bits a byte, low first, high bit set on all but the
// last byte.
void putVarint(std::vector<uint8_t>& out, uint32_t value) {
    // Example: 300 goes out as 0xAC (its low seven bits 0x2C with the high bit set) then 0x02; a
    // uint32_t never needs more than five bytes.
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

uint32_t crcOf(const uint8_t* bytes, size_t size) {
    // Starts from zlib's initial CRC-32 value; chaining the pieces gives the same CRC as one call
    // over all the bytes.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt; demo files are far below that, but feed
    // it in pieces all the same.
    while (size > 0) {
        const uInt piece = size > 0x40000000 ? 0x40000000 : static_cast<uInt>(size);
        crc = crc32(crc, bytes, piece);
        bytes += piece;
        size -= piece;
    }
    return static_cast<uint32_t>(crc);
}

// Where the collected flags sit in a flight record.
constexpr size_t collectedByte = 78;

// ---- reading ----

// A cursor over the bytes. The first failure sticks: later reads return 0
// and `why` keeps the first reason.
struct Reader {
    const uint8_t* bytes;
    size_t size;
    // `at` only advances after has() has vouched for the bytes, so it never passes `size` and size
    // - at cannot wrap.
    size_t at = 0;
    // Put into every failure message; decodeDemo moves it from header to frames to trailer as it
    // goes.
    const char* part = "header";  // where reading is, for "truncated in the ..."
    std::string why;

    bool failed() const { return !why.empty(); }
    void fail(const std::string& reason) {
        if (why.empty()) why = reason;
    }
    bool has(size_t count) {
        if (failed()) return false;
        // Compared as size - at rather than at + count, so a huge count cannot overflow into a
        // pass.
        if (size - at < count) {
            fail(std::string("truncated in the ") + part);
            return false;
        }
        return true;
    }
    uint64_t take(int count) {
        // A read past the end yields 0, so callers may read on and test failed() only where the
        // value matters.
        if (!has(static_cast<size_t>(count))) return 0;
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) value |= uint64_t{bytes[at + i]} << (8 * i);
        at += static_cast<size_t>(count);
        return value;
    }
    float takeFloat() {
        const uint32_t bits = static_cast<uint32_t>(take(4));
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    // At most five bytes, minimal form only (no trailing zero groups), and
    // no value above 32 bits.
    uint32_t takeVarint() {
        uint64_t value = 0;
        for (int i = 0; i < 5; ++i) {
            if (!has(1)) return 0;
            const uint8_t byte = bytes[at++];
            value |= uint64_t{byte & 0x7fu} << (7 * i);
            if ((byte & 0x80) == 0) {
                // Example: 0x80 0x00 would decode as 0 in two bytes and is refused as padded.
                if (byte == 0 && i > 0) fail(std::string("garbage in the ") + part + " (padded number)");
                // Five bytes carry up to 35 bits, so anything from 2^32 up is refused here.
                if (value > 0xffffffffu) fail(std::string("garbage in the ") + part + " (number too large)");
                return failed() ? 0 : static_cast<uint32_t>(value);
            }
        }
        // Reached only when five bytes in a row all had the high bit set.
        fail(std::string("garbage in the ") + part + " (number too long)");
        return 0;
    }
};

void putRecordFloat(FlightRecord& r, size_t& at, float value) {
    // Writes the float's bits low byte first at r[at] and advances `at` by four; callers must keep
    // at + 4 within flightRecordSize.
    const uint64_t bits = bitsOf(value);
    for (int i = 0; i < 4; ++i) r[at++] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

FlightRecord flightRecord(const FlightState& flight) {
    // Zero-filled first, so any byte not written below is 0 in every record.
    FlightRecord r{};
    size_t at = 0;
    const uint64_t clockBits = bitsOf(flight.clock);
    for (int i = 0; i < 8; ++i) r[at++] = static_cast<uint8_t>(clockBits >> (8 * i));
    const CameraFrame& c = flight.camera;
    // Each vector gives x, y and z, so the four vectors add 48 bytes after the clock's 8.
    for (const Vec3& v : {c.pos, c.view, c.up, c.right}) {
        putRecordFloat(r, at, v.x);
        putRecordFloat(r, at, v.y);
        putRecordFloat(r, at, v.z);
    }
    const CraftState& craft = flight.craft;
    for (float f : {craft.speed, craft.thrust, craft.rollRate, craft.pitchRate, craft.motorTravel}) {
        putRecordFloat(r, at, f);
    }
    // Hands stay within -2..+2.
    r[at++] = static_cast<uint8_t>(static_cast<int8_t>(craft.leftHand));
    r[at++] = static_cast<uint8_t>(static_cast<int8_t>(craft.rightHand));
    const MissionState& mission = *flight.mission;
    uint8_t collected = 0;
    // Bit i marks data voxel i as collected; decodeDemo accepts no bit above bit 2 in this byte.
    for (int i = 0; i < dataVoxelCount; ++i) {
        if (mission.collected[i]) collected |= static_cast<uint8_t>(1u << i);
    }
    // This byte lands at offset 78: 8 clock bytes, 48 camera bytes and 20 craft bytes make 76,
    // then the two hand bytes. The two mission floats after it end the record at 87,
    // flightRecordSize; decodeDemo's collectedByte must stay equal to this offset.
    r[at++] = collected;
    putRecordFloat(r, at, mission.sonarTimer);
    putRecordFloat(r, at, mission.pingGlow);
    return r;
}

uint64_t flightCheck(const FlightRecord& record) {
    // 64-bit FNV-1a: each byte is xored in, then the hash is multiplied by the FNV prime. Unsigned
    // wraparound is part of the hash.
    uint64_t hash = 0xcbf29ce484222325u;
    for (uint8_t byte : record) {
        hash ^= byte;
        hash *= 0x100000001b3u;
    }
    return hash;
}

uint8_t demoKeyByte(const Keys& k) {
    // Bit 7 is never set here; decodeDemo refuses any run whose key byte has it.
    return static_cast<uint8_t>(k.w | k.s << 1 | k.p << 2 | k.left << 3 | k.right << 4 |
                                k.up << 5 | k.down << 6);
}

Keys keysFromDemoByte(uint8_t b) {
    Keys k;
    // Each nonzero mask converts to true; bit 7 is ignored.
    k.w = b & 1;
    k.s = b & 2;
    k.p = b & 4;
    k.left = b & 8;
    k.right = b & 16;
    k.up = b & 32;
    k.down = b & 64;
    return k;
}

void appendDemoFrame(Demo& demo, uint8_t keys, uint32_t steps) {
    if (!demo.runs.empty()) {
        DemoRun& last = demo.runs.back();
        // A run grows only while its count is below UINT32_MAX, so counts never wrap. Example:
        // keys 0x01 with 2 steps three times, then with 3 steps, gives the runs {0x01, 2, 3} and
        // {0x01, 3, 1}.
        if (last.keys == keys && last.steps == steps && last.count < UINT32_MAX) {
            ++last.count;
            ++demo.frameCount;
            return;
        }
    }
    demo.runs.push_back({keys, steps, 1});
    ++demo.frameCount;
}

std::vector<uint8_t> encodeDemo(const Demo& demo) {
    // Header order: identifier, format version (2 bytes), world check (8), check interval (2),
    // version length (1), then the version text.
    std::vector<uint8_t> out(demoIdentifier, demoIdentifier + sizeof demoIdentifier);
    putBytes(out, demoFormatVersion, 2);
    putBytes(out, demo.worldCheck, 8);
    putBytes(out, demo.checkInterval, 2);
    // Cut to 64 characters so the length fits its one-byte field and passes decodeDemo's limit.
    const std::string version = demo.gameVersion.substr(0, maxDemoVersionLength);
    putBytes(out, version.size(), 1);
    out.insert(out.end(), version.begin(), version.end());

    // frameCount is written as kept, not recounted from the runs; decodeDemo refuses a file where
    // the two differ.
    putBytes(out, demo.frameCount, 4);
    putBytes(out, demo.runs.size(), 4);
    for (const DemoRun& run : demo.runs) {
        out.push_back(run.keys);
        putVarint(out, run.steps);
        putVarint(out, run.count);
    }

    // Trailer: the end byte, the 87-byte final record, the check count and the checks, then the
    // CRC-32 of every earlier byte, identifier included.
    out.push_back(static_cast<uint8_t>(demo.end));
    out.insert(out.end(), demo.finalState.begin(), demo.finalState.end());
    putBytes(out, demo.checks.size(), 4);
    for (uint64_t check : demo.checks) putBytes(out, check, 8);
    putBytes(out, crcOf(out.data(), out.size()), 4);
    return out;
}

std::string decodeDemo(const uint8_t* bytes, size_t size, Demo& demo) {
    // Reset first so nothing from an earlier decode carries over.
    demo = Demo{};
    Reader in{bytes, size, 0, "header", {}};

    // Header. The identifier is looked at first, so that any other file is
    // called what it is rather than truncated or damaged.
    if (size < sizeof demoIdentifier ||
        std::memcmp(bytes, demoIdentifier, sizeof demoIdentifier) != 0) {
        return "not a demo file (no VORLDEMO identifier)";
    }
    in.at = sizeof demoIdentifier;
    const uint16_t version = static_cast<uint16_t>(in.take(2));
    // Only a read that succeeded is compared, so a file cut inside the version says truncated, not
    // unknown version.
    if (!in.failed() && version != demoFormatVersion) {
        return "demo format version " + std::to_string(version) + " is unknown (this build reads " +
               std::to_string(demoFormatVersion) + ")";
    }
    demo.worldCheck = in.take(8);
    demo.checkInterval = static_cast<uint16_t>(in.take(2));
    // Refused here so that the check-count test in the trailer, which divides by this interval,
    // never runs with zero.
    if (!in.failed() && demo.checkInterval == 0) in.fail("garbage in the header (check interval 0)");
    const size_t versionLength = in.take(1);
    if (!in.failed() && versionLength > maxDemoVersionLength) {
        in.fail("garbage in the header (game version too long)");
    }
    // Skipped once any earlier read has failed, since has() then returns false.
    if (in.has(versionLength)) {
        demo.gameVersion.assign(reinterpret_cast<const char*>(bytes + in.at), versionLength);
        in.at += versionLength;
        for (char c : demo.gameVersion) {
            // Only printable ASCII, 0x20 to 0x7e, is accepted.
            if (c < 0x20 || c > 0x7e) in.fail("garbage in the header (game version text)");
        }
    }

    // Frames.
    in.part = "frames";
    demo.frameCount = static_cast<uint32_t>(in.take(4));
    const uint32_t runCount = static_cast<uint32_t>(in.take(4));
    if (!in.failed() && demo.frameCount > maxDemoFrames) in.fail("garbage in the frames (too many frames)");
    // Every run takes at least three bytes: a count that the rest of the
    // file cannot hold is refused before anything is reserved for it.
    if (!in.failed() && uint64_t{runCount} * 3 > size - in.at) in.fail("truncated in the frames");
    if (!in.failed() && runCount > demo.frameCount) in.fail("garbage in the frames (more runs than frames)");
    if (!in.failed()) demo.runs.reserve(runCount);
    uint64_t frames = 0, steps = 0;
    for (uint32_t i = 0; i < runCount && !in.failed(); ++i) {
        DemoRun run;
        run.keys = static_cast<uint8_t>(in.take(1));
        run.steps = in.takeVarint();
        run.count = in.takeVarint();
        // A failed number stops the loop before the run's own checks, so the reason stays the read
        // failure.
        if (in.failed()) break;
        const std::string inRun = "garbage in the frames (run " + std::to_string(i) + ": ";
        if (run.keys & 0x80) in.fail(inRun + "unknown key)");
        if (run.steps > maxDemoFrameSteps) in.fail(inRun + "too many steps)");
        if (run.count == 0) in.fail(inRun + "no frames)");
        // Both sums are 64-bit, so counts near UINT32_MAX cannot wrap below the limits they are
        // checked against.
        frames += run.count;
        steps += uint64_t{run.steps} * run.count;
        if (frames > demo.frameCount) in.fail("garbage in the frames (more frames than counted)");
        if (steps > maxDemoSteps) in.fail("garbage in the frames (too many steps in all)");
        demo.runs.push_back(run);
    }
    // Together with the check in the loop, the runs' counts must add up to exactly frameCount.
    if (!in.failed() && frames != demo.frameCount) in.fail("garbage in the frames (fewer frames than counted)");

    // Trailer.
    in.part = "trailer";
    const uint8_t end = static_cast<uint8_t>(in.take(1));
    if (!in.failed() && end > static_cast<uint8_t>(DemoEnd::interrupted)) {
        in.fail("garbage in the trailer (unknown end " + std::to_string(end) + ")");
    }
    demo.end = static_cast<DemoEnd>(end);
    // Only the low three bits may be set, and missionComplete needs all three.
    if (in.has(flightRecordSize)) {
        std::memcpy(demo.finalState.data(), bytes + in.at, flightRecordSize);
        in.at += flightRecordSize;
        if (demo.finalState[collectedByte] > 7) in.fail("garbage in the trailer (collected flags)");
    }
    if (!in.failed() && demo.end == DemoEnd::missionComplete && demo.finalState[collectedByte] != 7) {
        in.fail("garbage in the trailer (mission complete with a data voxel left)");
    }
    const uint32_t checkCount = static_cast<uint32_t>(in.take(4));
    // One check per full interval, as recording stores them. Example: 200 frames at interval 64
    // must carry 3 checks, after frames 64, 128 and 192.
    if (!in.failed() && checkCount != demo.frameCount / demo.checkInterval) {
        in.fail("garbage in the trailer (" + std::to_string(checkCount) + " state checks for " +
                std::to_string(demo.frameCount) + " frames)");
    }
    // Tested before reserve, so a forged count cannot reserve memory the file cannot fill.
    if (!in.failed() && uint64_t{checkCount} * 8 > size - in.at) in.fail("truncated in the trailer");
    if (!in.failed()) {
        demo.checks.reserve(checkCount);
        for (uint32_t i = 0; i < checkCount; ++i) demo.checks.push_back(in.take(8));
    }
    // The CRC covers bytes[0, crcAt), the same span encodeDemo hashed.
    const size_t crcAt = in.at;
    const uint32_t crc = static_cast<uint32_t>(in.take(4));
    // Field errors come before trailing bytes, and both before the checksum, so a cut file reads
    // as truncated rather than damaged.
    if (in.failed()) return in.why;
    if (in.at != size) return "garbage after the end of the demo";
    if (crc != crcOf(bytes, crcAt)) return "damaged (its checksum does not match)";
    return "";
}
