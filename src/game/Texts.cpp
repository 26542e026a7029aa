/*
 * Holds the game's fixed texts and, for each full screen of text, the string with its byte length
 * and its placement. The long strings stay private to this file. Only the ScreenText records and
 * the two short arrays are visible elsewhere. Their lengths come from len at compile time, so they
 * follow any edit of the strings.
 */
#include "game/Texts.h"

#include <string>

// No length is stored here; users rely on the 10 characters noted beside its declaration.
const char loadingText[] = "LOADING...";
// Its 22 bytes are also written out as continuePromptLength, so a change of wording must change
// that constant as well.
const char continuePrompt[] = "Press [W] to continue.";

namespace {

// Mind the trailing space after "as you", the fifteen line breaks after
// "    -->", and the two spaces after "*cone*...".
const char briefingText[] =
    "You have now reached the structure\nanomaly.\n\nYour objective is to recover the 3\n"
    "flashing DATA VOXELS present in the\narea.\n\n\n    -->\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
    "Listen carefully to your SONAR: pings\nwill become more frequent as you \n"
    "approach a data voxel.\n";

const char controlsText[] =
    "Use the arrow keys to control your\ncraft's pitch and roll.\n\n"
    "Use the [W] and [S] keys to control\nthrust.\n\nGood luck!";

const char systemMessageText[] =
    "THIS IS A SYSTEM MESSAGE FROM THE\nONBOARD TRANSLATION SUBSYSTEM\n"
    "DECRYPTED DATA VOXEL CONTENTS\nEXTREMELY UNUSUAL IN COMPOSITION\n"
    "TRANSLATION INCLUDES MANY LINGUAL\nANOMALIES\n\nOVERALL ACCURACY OF TRANSLATION IS:\n"
    "UNKNOWN";

const char firstMessageText[] =
    "This *event* is a message... and\npart of a *game* of messages...\npay attention to it!\n"
    "Sending this message was extremely\nimportant to *us*. *we* considered\n"
    "*ourselves* to be a *bifurcative*\n*outgrowth*.\n\nThis *event* is not an *event* of\n"
    "*honor*... no *heroic endeavour* is\n*commemorated by this event*...\n"
    "nothing valued is *at this event*.\n\nWhat is *at this event* is\n"
    "*disgusting* and *shameful* to *us*.\nThis message is a *panic* about\n*evil*.\n\n"
    "The *evil* is in a particular\n*cone*...  It *grows* toward a\n"
    "*singular point*... The *mother* of\n*evil* is *at this event*... of a\n"
    "particular *mood* and *color*, and\n*behind* *us*.";

const char secondMessageText[] =
    "The *evil* is still *thinking*, in\nyour *event*, as it was in *ours*.\n\n"
    "The *evil* is to the *matter*, and\nit can *kill*.\n\nThe *feel* of the *evil* is an\n"
    "emanation of *excitement*.\n\nThe *evil* is *awakened* only if\n"
    "you *significantly* *play with*\nthis *event* *literally*. This\n"
    "*event* is best *despised* and\nleft *dead*.";

// Counts bytes up to the first NUL, line breaks included, in a constant expression. The stored
// lengths need no hand counting.
constexpr int len(const char* s) { return static_cast<int>(std::char_traits<char>::length(s)); }

}  // namespace

// Every screen starts at x = -0.9. The briefing, the longest text with its fifteen blank lines,
// starts highest at 0.85. The controls start at 0.5.
const ScreenText briefingScreen{briefingText, len(briefingText), -0.9f, 0.85f};
const ScreenText controlsScreen{controlsText, len(controlsText), -0.9f, 0.5f};
const ScreenText systemMessageScreen{systemMessageText, len(systemMessageText), -0.9f, 0.5f};
// Both decrypted messages start at 0.75, between the briefing's start and that of the shorter
// screens.
const ScreenText firstMessageScreen{firstMessageText, len(firstMessageText), -0.9f, 0.75f};
const ScreenText secondMessageScreen{secondMessageText, len(secondMessageText), -0.9f, 0.75f};
