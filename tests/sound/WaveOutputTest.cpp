// What a bank really sounds like, heard through OpenAL Soft's wave writer
// (see WaveOutputFixture.h): the effects' volumes, the voice pool, the music's
// start, loop and volume, and silence for files that cannot be read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "sound/WaveOutputFixture.h"

namespace {

// Two effects played in one frame, next to sources that are missing or
// unreadable. Each sounds at its default volume times the master volume,
// once, for its own length.
TEST_F(WaveOutput, EffectsSoundAtTheirDefaultVolumeTimesTheMasterVolume) {
    const Tone bam{outputRate, 0.25, 1000, 0.5};  // whole numbers of cycles
    const Tone clap{outputRate, 0.15, 1500, 0.5};
    writeTone(data + "/bam.wav", bam);
    writeTone(data + "/clap.wav", clap);
    writeBytes(data + "/snap.wav", "not a sound at all");
    writeBytes(data + "/get.wav", "");

    struct Seen {
        bool device;
        int playingInTheFrame;
        bool finished;
    };
    double bamAtFullMaster = 0;
    for (float master : {1.0f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "master volume " << master);
        const Seen seen = inChild([master](SoundBank& bank) {
            setMasterVolume(bank, master);
            beginFlightSounds(bank);
            for (SoundId id : {soundBam, soundClap, soundSnap, soundGet}) play(bank, id);
            Seen s{hasSoundDevice(bank), playingVoices(bank), false};
            s.finished = waitFor([&] { return playingVoices(bank) == 0; });
            return s;
        });
        ASSERT_TRUE(seen.device) << "OpenAL Soft's wave writer did not open";
        EXPECT_EQ(seen.playingInTheFrame, 2);  // snap and get are silent
        EXPECT_TRUE(seen.finished);

        const std::vector<float> out = written();
        const double bamAmount = toneAmount(out, outputRate, bam.hz);
        EXPECT_NEAR(bamAmount, 0.5 * master * bam.amplitude * bam.seconds, 0.01 * bamAmount);
        EXPECT_NEAR(toneAmount(out, outputRate, clap.hz),
                    0.125 * master * clap.amplitude * clap.seconds, 0.01 * bamAmount);
        EXPECT_LT(toneAmount(out, outputRate, 700), 0.001 * bamAmount);  // nothing else

        // Sound from the first to the last audible sample: the longer
        // effect, played once (the shorter may start one mix later).
        size_t first = out.size(), last = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (std::fabs(out[i]) < 1e-4f) continue;
            if (first == out.size()) first = i;
            last = i;
        }
        ASSERT_LT(first, out.size()) << "nothing was heard";
        const double heard = static_cast<double>(last - first + 1) / outputRate;
        EXPECT_NEAR(heard, bam.seconds, 0.025);

        if (master == 1.0f) bamAtFullMaster = bamAmount;
        else EXPECT_NEAR(bamAmount / bamAtFullMaster, 0.5, 0.005);
    }
}

// The pool plays many effects at once; when every voice is busy, a new
// effect takes the voice that started first rather than being dropped.
TEST_F(WaveOutput, AFullPoolGivesItsOldestVoiceToTheNewEffect) {
    const Tone longSilence{8000, 60.0, 0, 0};  // outlasts the case
    for (const char* name : {"clap.wav", "bam.wav", "get.wav"}) writeTone(data + "/" + name, longSilence);

    struct Seen {
        bool device;
        int claps;
        int afterBam[3];  // clap, bam, all
        int afterGet[4];  // clap, bam, get, all
    };
    const Seen seen = inChild([](SoundBank& bank) {
        beginFlightSounds(bank);
        for (int i = 0; i < soundVoices; ++i) play(bank, soundClap);
        Seen s{hasSoundDevice(bank), playingVoices(bank, soundClap), {}, {}};
        play(bank, soundBam);  // takes the first clap's voice
        s.afterBam[0] = playingVoices(bank, soundClap);
        s.afterBam[1] = playingVoices(bank, soundBam);
        s.afterBam[2] = playingVoices(bank);
        play(bank, soundGet);  // takes the second clap's, not bam's
        s.afterGet[0] = playingVoices(bank, soundClap);
        s.afterGet[1] = playingVoices(bank, soundBam);
        s.afterGet[2] = playingVoices(bank, soundGet);
        s.afterGet[3] = playingVoices(bank);
        return s;
    });
    ASSERT_TRUE(seen.device) << "OpenAL Soft's wave writer did not open";
    EXPECT_EQ(seen.claps, soundVoices);
    EXPECT_EQ(seen.afterBam[0], soundVoices - 1);
    EXPECT_EQ(seen.afterBam[1], 1);
    EXPECT_EQ(seen.afterBam[2], soundVoices);
    EXPECT_EQ(seen.afterGet[0], soundVoices - 2);
    EXPECT_EQ(seen.afterGet[1], 1);
    EXPECT_EQ(seen.afterGet[2], 1);
    EXPECT_EQ(seen.afterGet[3], soundVoices);
}

// The music starts at 89650 ms and loops; a volume below 0 silences it while
// the handle reads the value back. The fixture piece changes its tone at
// 89 s, so what was heard tells where playback was.
TEST_F(WaveOutput, MusicStartsAt89650MsLoopsAndIsSilentBelowZero) {
    const Tone music{8000, 100.0, 400, 0.5, 89.0, 250};
    writeTone(data + "/Vorlane.ogg", music, true);

    struct Seen {
        bool device;
        double beforeFlight, atFlight, afterRestart;
        bool heard, silenced, restarted, wrapped;
        float volume;
    };
    const Seen seen = inChild([](SoundBank& bank) {
        Seen s{};
        s.device = hasSoundDevice(bank);
        setMasterVolume(bank, 0.5f);
        s.beforeFlight = musicSeconds(bank);
        beginFlightSounds(bank);
        const double start = s.atFlight = musicSeconds(bank);
        s.heard = waitFor([&] { return musicSeconds(bank) >= start + 0.3; });
        setMusicVolume(bank, -0.5f);
        s.volume = musicVolume(bank);
        s.silenced = waitFor([&] { return musicSeconds(bank) >= start + 0.5; });
        setMusicPosition(bank, 0);  // as at a pick-up
        const double restart = s.afterRestart = musicSeconds(bank);
        s.restarted = waitFor([&] { return musicSeconds(bank) >= restart + 0.2; });
        setMusicPosition(bank, 99900);
        s.wrapped = waitFor([&] {
            const double at = musicSeconds(bank);
            return at >= 0 && at < 50;
        });
        return s;
    });
    ASSERT_TRUE(seen.device) << "OpenAL Soft's wave writer did not open";
    EXPECT_EQ(seen.beforeFlight, -1.0);  // silent until the flight
    // Read back from OpenAL; it may have mixed on a little since.
    EXPECT_GE(seen.atFlight, 89.649);
    EXPECT_LT(seen.atFlight, 89.65 + 5);
    EXPECT_GE(seen.afterRestart, 0.0);
    EXPECT_LT(seen.afterRestart, 5.0);
    EXPECT_TRUE(seen.heard && seen.silenced && seen.restarted);
    EXPECT_TRUE(seen.wrapped) << "the music did not loop";
    EXPECT_EQ(seen.volume, -0.5f);

    const std::vector<float> out = written();
    ASSERT_GT(out.size(), static_cast<size_t>(outputRate / 2));
    // Heard: the part after 89 s at 1.0 times master 0.5 (Vorbis is lossy).
    EXPECT_NEAR(peak(out, 0, out.size()), 0.25, 0.03);
    const double after89 = toneAmount(out, outputRate, music.hz);
    EXPECT_GT(after89, 0.25 * 0.2);
    // Not heard: the opening, played only at volume -0.5; nor the end.
    EXPECT_LT(toneAmount(out, outputRate, music.earlierHz), 0.01 * after89);
    EXPECT_LT(peak(out, out.size() - outputRate / 10, out.size()), 1e-4f);
}

// Every file missing, empty, cut short or not a sound: the bank has its
// device, yet stays silent through everything the game does.
TEST_F(WaveOutput, UnreadableFilesLeaveTheirSourcesSilent) {
    writeTone(dir.file("whole.wav"), Tone{});
    const std::string whole = [&] {
        FILE* f = std::fopen(dir.file("whole.wav").c_str(), "rb");
        std::string bytes(64, '\0');
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
        return bytes;
    }();
    writeBytes(data + "/Vorlane.ogg", "OggS and then nothing that decodes");
    writeBytes(data + "/bam.wav", "");
    writeBytes(data + "/bonk.wav", std::string(4096, '\x7f'));
    writeTone(data + "/clap.wav", Tone{outputRate, 0.0});  // a header, no frames
    writeBytes(data + "/snap.wav", whole.substr(0, 20));  // cut inside the header
    // get.wav: no such file
    std::filesystem::create_directory(data + "/motor.wav");
    writeBytes(data + "/sonar.wav", "RIFF....WAVEfmt garbage");

    struct Seen {
        bool device;
        int playing;
        double music;
        float volume;
    };
    const Seen seen = inChild([](SoundBank& bank) {
        setMasterVolume(bank, 0.5f);
        beginFlightSounds(bank);
        for (int id = 0; id < soundCount; ++id) play(bank, static_cast<SoundId>(id));
        setMusicVolume(bank, -0.5f);
        setMusicPosition(bank, 0);
        return Seen{hasSoundDevice(bank), playingVoices(bank), musicSeconds(bank),
                    musicVolume(bank)};
    });
    ASSERT_TRUE(seen.device) << "OpenAL Soft's wave writer did not open";
    EXPECT_EQ(seen.playing, 0);
    EXPECT_EQ(seen.music, -1.0);
    EXPECT_EQ(seen.volume, -0.5f);
    const std::vector<float> out = written();
    EXPECT_EQ(peak(out, 0, out.size()), 0.0f);

    // One line for each file, naming it and why, and nothing else.
    const std::vector<std::string> expected = {
        "Vorlane.ogg: not a sound file that can be read (",
        "bam.wav: empty file",
        "bonk.wav: not a sound file that can be read (",
        "clap.wav: holds no sound",
        "snap.wav: not a sound file that can be read (",
        "get.wav: no such file",
        "motor.wav: is a directory",
        "sonar.wav: not a sound file that can be read (",
    };
    const std::vector<std::string> lines = errorLines();
    ASSERT_EQ(lines.size(), expected.size()) << testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("vorlane: " + data + "/" + expected[i], 0), 0u) << lines[i];
    }
}

// The default volume of every effect, as heard. Each effect is a tone of
// its own frequency, played once before the flight, at volume 1 (where
// every source starts), and once in a second run after beginFlightSounds
// set the flight's volumes; what it measures after over what it measured
// before is its default volume. The tones last a whole number of cycles of
// every frequency used, so none shows at another's frequency.
TEST_F(WaveOutput, EveryEffectHasItsDefaultVolumeInTheFlight) {
    struct Effect {
        SoundId id;
        const char* file;
        double hz;
        double volume;  // in the flight
    };
    const Effect effects[] = {
        {soundMotor, "motor.wav", 500, 0.05}, {soundClap, "clap.wav", 700, 0.125},
        {soundSnap, "snap.wav", 900, 0.125},  {soundSonar, "sonar.wav", 1100, 0.125},
        {soundBam, "bam.wav", 1300, 0.5},     {soundBonk, "bonk.wav", 1500, 0.5},
        {soundGet, "get.wav", 1700, 0.5},
    };
    const double seconds = 0.2, amplitude = 0.5;
    for (const Effect& e : effects) writeTone(data + "/" + e.file, Tone{outputRate, seconds, e.hz, amplitude});

    struct Seen {
        bool device;
        int playing;
        bool finished;
    };
    std::vector<double> before, after;
    for (bool flight : {false, true}) {
        const Seen seen = inChild([&](SoundBank& bank) {
            if (flight) beginFlightSounds(bank);
            for (const Effect& e : effects) play(bank, e.id);
            Seen s{hasSoundDevice(bank), playingVoices(bank), false};
            s.finished = waitFor([&] { return playingVoices(bank) == 0; });
            return s;
        });
        ASSERT_TRUE(seen.device) << "OpenAL Soft's wave writer did not open";
        EXPECT_EQ(seen.playing, 7);
        EXPECT_TRUE(seen.finished);
        const std::vector<float> out = written();
        for (const Effect& e : effects) (flight ? after : before).push_back(toneAmount(out, outputRate, e.hz));
    }
    for (size_t i = 0; i < std::size(effects); ++i) {
        SCOPED_TRACE(effects[i].file);
        EXPECT_NEAR(before[i], amplitude * seconds, 0.01 * amplitude * seconds);
        EXPECT_NEAR(after[i] / before[i], effects[i].volume, 0.02 * effects[i].volume);
    }
}

}  // namespace
