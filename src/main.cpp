// The entry function: wires the platform (window, OpenGL, sound) to the game
// and runs start-up in its fixed order, then the phases.
//
// Static initialisation has seeded the one random generator with 14
// (world/MTRand.cpp). Nothing draws from the generator before the world is
// grown here, so the world is the same on every run.
//
// Built twice: VORLANE_WINDOWED makes a window the default instead of full
// screen; options and the config file can ask for either in both.
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "flight/Mission.h"
#include "game/DataDir.h"
#include "game/ConfigFile.h"
#include "game/DataFile.h"
#include "game/DemoRecord.h"
#include "game/DemoSession.h"
#include "game/Phases.h"
#include "game/Settings.h"
#include "game/SoundSwitch.h"
#include "game/Texts.h"
#include "game/TgaImage.h"
#include "platform/BitmapFont.h"
#include "platform/GlfwPlatform.h"
#include "platform/Overlay.h"
#include "platform/SoundBank.h"
#include "platform/TextureLoader.h"
#include "platform/Window.h"
#include "render/FrameImage.h"
#include "render/ViewCast.h"
#include "world/Octree.h"
#include "world/WorldGrowth.h"

#ifndef VORLANE_WINDOWED
#define VORLANE_WINDOWED 0
#endif

namespace {

void loadingFrame(GameWindow& window, const BitmapFont& font) {
    glPushMatrix();
    glTranslatef(-0.25f, 0.0f, 0.0f);
    print(font, loadingText, 10);
    glPopMatrix();
    showFrame(window);
}

GLuint makeTexture(GLfloat filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return name;
}

// A texture holding the image of a data file, or 0 when the file could not
// be used (already reported): a layer without an image is not drawn.
GLuint makeImageTexture(const std::string& path) {
    GLuint name = makeTexture(GL_NEAREST);
    if (!loadTextureImage(path)) {
        glDeleteTextures(1, &name);
        name = 0;
    }
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that closes standard output must not kill the game: writes
    // then fail with EPIPE, and the camera dumps stop with one line.
    std::signal(SIGPIPE, SIG_IGN);
    quietSoundLibraries();  // sets the environment: before any thread runs
    Settings settings;
    settings.fullScreen = !VORLANE_WINDOWED;  // each program's own default
    std::vector<std::string> configWarnings;
    const CommandLine commandLine =
        readSettings(argc, argv, defaultConfigPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                     settings, configWarnings);
    for (const std::string& warning : configWarnings) std::cerr << warning << std::endl;
    if (commandLine.exitStatus >= 0) {
        std::cout << commandLine.out << std::flush;
        std::cerr << commandLine.err << std::flush;
        return commandLine.exitStatus;
    }

    // The data directory, and the font in it, before any window: without
    // them no screen could say anything.
    const DataDirFound data = findDataDir(dataSearchOf(settings.dataDir));
    if (data.dir.empty()) {
        std::cerr << "vorlane: no game data found: no " << fontFileName << " in " << data.looked
                  << std::endl;
        return 1;
    }
    for (const std::string& place : data.passedOver) {
        std::cerr << "vorlane: " << place << " holds no " << fontFileName << "; using "
                  << data.dir << std::endl;
    }
    const std::string fontPath = dataPath(data.dir, fontFileName);
    std::string fontProblem;
    const TgaImage fontImage = decodeTga(fontPath, &fontProblem);
    if (fontImage.empty()) {
        reportDataFile(fontPath, fontProblem + " (the game needs its font to show any screen)");
        return 1;
    }
    // A demo to play is read now: one that cannot be played ends it here.
    DemoSession demos;
    if (!prepareDemoSession(settings, demos)) return 2;

    GameWindow window;
    openGameWindow(window, windowOptions(settings));

    // After the window, whose failure ends the process at once: the bank's
    // loader thread must not be running then. Loading never delays start-up.
    SoundBank soundBank;  // muted: never opened, so silent
    if (!settings.mute) createSoundBank(soundBank, data.dir);
    setMasterVolume(soundBank, static_cast<float>(settings.volume) / 100.0f);
    SoundSwitch sounds(soundBank, !settings.noMusic, !settings.noEffects);
    glAlphaFunc(GL_GREATER, 0.5f);

    std::cout << glGetString(GL_VENDOR) << std::endl;
    std::cout << glGetString(GL_RENDERER) << std::endl;
    std::cout << glGetString(GL_VERSION) << std::endl;

    BitmapFont font;
    build(font, fontImage, 16, 16);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    loadingFrame(window, font);

    const GLuint viewTexture = makeTexture(GL_LINEAR);
    CabinLayers layers;
    layers.frame = makeImageTexture(dataPath(data.dir, "FR"));
    layers.leftHand = makeImageTexture(dataPath(data.dir, "LH"));
    layers.rightHand = makeImageTexture(dataPath(data.dir, "RH"));
    layers.top = makeImageTexture(dataPath(data.dir, "ST"));
    loadingFrame(window, font);  // both buffers now show the loading text

    Octree world;  // a few megabytes, held for the run
    growWorld(world);
    MissionState mission;  // collected flags all false
    auto image = std::make_unique<FrameImage>();
    FlightCastWork cast;
    Octree briefing;
    buildBriefingOctree(briefing);
    glfwSetTime(0.0);

    PlatformParts parts;
    parts.font = &font;
    parts.viewTexture = viewTexture;
    parts.layers = layers;
    GlfwPlatform platform(window, parts, settings.invertPitch);
    GameState game;
    game.world = &world;
    game.briefing = &briefing;
    game.image = image.get();
    game.cast = &cast;
    game.mission = &mission;
    game.sounds = &sounds;
    DumpOutput dumps;
    dumps.fd = STDOUT_FILENO;
    game.dumps = &dumps;
    // Screenshot paths go out as the dumps do, never stalling the game.
    window.screenshotTaken = [&dumps](const std::string& path) { sendDump(dumps, path + "\n"); };
    const int status = runGame(platform, game, demos);
    reportDroppedDumps(dumps);
    glfwTerminate();
    endByCaughtStopSignal();  // a recording stopped by SIGINT or SIGTERM ends by it now
    return status;
}
