// A Platform with no window: keys come from a script indexed by frame (the
// number of swaps so far), the clock advances a fixed amount per swap (or as
// `frameSeconds` says, when set), and every call is recorded as an event for
// the tests to read.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/Platform.h"

struct Event {
    std::string what;  // "clear", "print", "prompt", "upload", "view", "overlay", "swap", "setTime"
    int frame;         // swaps before it
    double time;       // clock reading at the call
    int count = 0;     // characters printed, for "print"
    const char* text = nullptr;  // what was printed, for "print"
};

class ScriptedPlatform : public Platform {
public:
    // keysAt(frame) gives the keys after `frame` swaps.
    ScriptedPlatform(std::function<Keys(int)> keysAt, double secondsPerFrame)
        : keysAt_(std::move(keysAt)), secondsPerFrame_(secondsPerFrame) {
        keys_ = keysAt_(0);
    }

    const Keys& keys() const override { return keys_; }
    double getTime() override { return clock_; }
    void setTime(double seconds) override {
        clock_ = seconds;
        record("setTime");
    }
    void swapBuffers() override {
        record("swap");
        clock_ += frameSeconds ? frameSeconds(frame_) : secondsPerFrame_;
        ++frame_;
        keys_ = keysAt_(frame_);
        if (frame_ > frameLimit) throw std::runtime_error("runaway phase loop");
    }
    void clear() override { record("clear"); }
    void printText(float x, float, const char* text, int count) override {
        // The prompt is the only text at x = -0.25 once start-up is over.
        events.push_back({x == -0.25f ? "prompt" : "print", frame_, clock_, count, text});
    }
    void uploadView(const FrameImage&) override { record("upload"); }
    void drawView() override { record("view"); }
    void drawOverlay(int, int) override { record("overlay"); }

    int frame() const { return frame_; }
    std::vector<Event> events;
    int frameLimit = 100000;
    // When set: the clock's advance at the swap that ends frame n.
    std::function<double(int n)> frameSeconds;

private:
    void record(const char* what) { events.push_back({what, frame_, clock_}); }

    std::function<Keys(int)> keysAt_;
    double secondsPerFrame_;
    double clock_ = 0.0;
    int frame_ = 0;
    Keys keys_;
};
