// The bank at the edges of the run, heard through the wave writer (see
// WaveOutputFixture.h): a flight that starts while the music is still being
// decoded, data files that would block or are cut short, no audio device,
// and the device closed when the bank goes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/WaveOutputFixture.h"

namespace {

// Normalised correlation of a[0, n) with b[0, n): 1 for the same shape.
double correlation(const float* a, const float* b, size_t n) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The game's own sounds, whose music takes a good part of a second to
// decode: the flight starts the moment the bank is made, and waits for the
// loading, and the music then plays from 89.65 s into the piece as always.
TEST_F(WaveOutput, AFlightStartedAtOnceWaitsForTheMusic) {
    for (const char* name : {"Vorlane.ogg", "bam.wav", "bonk.wav", "clap.wav", "snap.wav", "get.wav",
                             "motor.wav", "sonar.wav"}) {
        std::filesystem::copy_file(std::string("data/") + name, data + "/" + name);
    }

    struct Seen {
        bool device;
        bool loadingAtFlight, loadingAfter;
        double atFlight;
        bool heard;
    };
    const Seen seen = inChild([](SoundBank& bank) {
        Seen s{};
        s.loadingAtFlight = soundLoading(bank);
        beginFlightSounds(bank);
        s.loadingAfter = soundLoading(bank);
        s.device = hasSoundDevice(bank);
        const double start = s.atFlight = musicSeconds(bank);
        s.heard = waitFor([&] { return musicSeconds(bank) >= start + 0.6; });
        return s;
    });
    ASSERT_TRUE(seen.device) << "OpenAL Soft's wave writer did not open";
    EXPECT_TRUE(seen.loadingAtFlight) << "the bank had loaded before the flight: the case shows nothing";
    EXPECT_FALSE(seen.loadingAfter);
    EXPECT_GE(seen.atFlight, 89.649);
    EXPECT_LT(seen.atFlight, 89.65 + 5);
    EXPECT_TRUE(seen.heard);
    EXPECT_TRUE(errorLines().empty()) << testing::PrintToString(errorLines());

    // What was heard is the piece from 89.65 s on (OpenAL mixes its two
    // channels into the one of the writer; the lag allows for the first mix).
    int rate = 0;
    const std::vector<float> piece = readSamples(data + "/Vorlane.ogg", &rate);
    ASSERT_EQ(rate, outputRate);
    const std::vector<float> out = written();
    size_t first = 0;
    while (first < out.size() && std::fabs(out[first]) < 1e-4f) ++first;
    const size_t span = outputRate / 2;
    ASSERT_GE(out.size(), first + span) << "less than half a second was heard";
    const long at = std::lround(89.65 * outputRate), reach = outputRate / 20;
    double best = -1;
    long bestLag = 0;
    for (long lag = -reach; lag <= reach; ++lag) {
        const double c = correlation(out.data() + first, piece.data() + at + lag, span);
        if (c > best) best = c, bestLag = lag;
    }
    EXPECT_GT(best, 0.99) << "at a lag of " << bestLag << " samples";
}

// A FIFO as an effect would block a plain open forever, before any window;
// it is refused at once, and so are a WAV effect and the music cut short.
// Each is named once, the other effects play, and nothing else is said.
TEST_F(WaveOutput, AFifoOrAFileCutShortIsNamedAndTheRestPlays) {
    writeTone(dir.file("whole.wav"), Tone{outputRate, 0.2, 1000});
    writeTone(dir.file("whole.ogg"), Tone{8000, 10.0, 400}, true);
    ASSERT_EQ(mkfifo((data + "/bam.wav").c_str(), 0600), 0);
    std::filesystem::copy_file(dir.file("whole.wav"), data + "/bonk.wav");
    std::filesystem::resize_file(data + "/bonk.wav", 1000);
    std::filesystem::copy_file(dir.file("whole.ogg"), data + "/Vorlane.ogg");
    std::filesystem::resize_file(data + "/Vorlane.ogg", std::filesystem::file_size(dir.file("whole.ogg")) / 2);
    const Tone clap{outputRate, 0.2, 1500};
    for (const char* name : {"clap.wav", "snap.wav", "get.wav", "motor.wav", "sonar.wav"}) {
        writeTone(data + "/" + name, clap);
    }

    struct Seen {
        bool device;
        int playing;
        double music;
    };
    const Seen seen = inChild([](SoundBank& bank) {
        beginFlightSounds(bank);
        for (SoundId id : {soundBam, soundBonk, soundClap}) play(bank, id);
        Seen s{hasSoundDevice(bank), playingVoices(bank), musicSeconds(bank)};
        waitFor([&] { return playingVoices(bank) == 0; });
        return s;
    });
    ASSERT_TRUE(seen.device) << "OpenAL Soft's wave writer did not open";
    EXPECT_EQ(seen.playing, 1);  // the clap
    EXPECT_EQ(seen.music, -1.0);
    const std::vector<float> out = written();
    EXPECT_NEAR(toneAmount(out, outputRate, clap.hz), 0.125 * 0.5 * 0.2, 0.01 * 0.0125);
    EXPECT_LT(toneAmount(out, outputRate, 1000), 1e-6);  // no bonk

    const std::vector<std::string> expected = {
        "vorlane: " + data + "/Vorlane.ogg: truncated (the stream has no end)",
        "vorlane: " + data + "/bam.wav: is a pipe, not a regular file",
        "vorlane: " + data + "/bonk.wav: truncated (its header gives 17640 bytes of samples, "
                             "the file holds 956 bytes)",
    };
    EXPECT_EQ(errorLines(), expected);
}

// Without a sound device the bank says so in one line of its own, instead
// of the lines of ALSA and OpenAL Soft. ALSA is pointed at a device that
// does not exist, so this holds with or without a sound card.
TEST_F(WaveOutput, NoDeviceIsOneLineOfOurOwn) {
    writeBytes(config,
               "[general]\n"
               "drivers = alsa\n"
               "[alsa]\n"
               "device = vorlane-test-no-such-device\n");
    for (const char* name : {"bam.wav", "bonk.wav", "clap.wav", "snap.wav", "get.wav", "motor.wav", "sonar.wav"}) {
        writeTone(data + "/" + name, Tone{});
    }
    writeTone(data + "/Vorlane.ogg", Tone{8000, 5.0}, true);
    struct Seen {
        bool device;
        float volume;
    };
    const Seen seen = inChild([](SoundBank& bank) {
        beginFlightSounds(bank);
        play(bank, soundBam);
        setMusicVolume(bank, 0.25f);
        return Seen{hasSoundDevice(bank), musicVolume(bank)};
    });
    EXPECT_FALSE(seen.device);
    EXPECT_EQ(seen.volume, 0.25f);
    EXPECT_EQ(errorLines(), std::vector<std::string>{"vorlane: no audio device: playing silently"});
}

// The bank closes its device when it goes, so OpenAL Soft has nothing to
// complain of when the process ends; a bank never destroyed shows what the
// complaint looks like. The process ends through exit(), which runs the
// library's own clean-up, with OpenAL's log level at warnings.
TEST_F(WaveOutput, TheDeviceIsClosedWhenTheBankGoes) {
    for (bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "never destroyed");
        const pid_t pid = forkChild();
        if (pid == 0) {
            setenv("ALSOFT_LOGLEVEL", "2", 1);
            // Waits for the loading: the device is open when the bank goes.
            if (destroyed) {
                SoundBank bank;
                createSoundBank(bank, data);
                if (!hasSoundDevice(bank)) std::exit(3);
            } else {
                // Kept through a static, so that a leak checker sees it held.
                static SoundBank* neverDestroyed = nullptr;
                neverDestroyed = new SoundBank;
                createSoundBank(*neverDestroyed, data);
                if (!hasSoundDevice(*neverDestroyed)) std::exit(3);
            }
            std::exit(0);
        }
        ASSERT_TRUE(endedWell(pid));
        bool complained = false;
        for (const std::string& line : errorLines()) complained |= line.find("not closed") != std::string::npos;
        EXPECT_EQ(complained, !destroyed) << testing::PrintToString(errorLines());
    }
}

}  // namespace
