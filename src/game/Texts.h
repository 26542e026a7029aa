// Every text the game shows, byte for byte, with where each screen puts it.
#pragma once


struct ScreenText {
    const char* text;
    int length;    // bytes, line breaks included
    float x, y;    // lower-left corner of the first cell, window coordinates
};

extern const char loadingText[];  // "LOADING...", 10 characters
extern const char continuePrompt[];  // 22 characters
constexpr int continuePromptLength = 22;
constexpr float continuePromptX = -0.25f;
constexpr float continuePromptY = -0.95f;

extern const ScreenText briefingScreen;
extern const ScreenText controlsScreen;
extern const ScreenText systemMessageScreen;
extern const ScreenText firstMessageScreen;
extern const ScreenText secondMessageScreen;
