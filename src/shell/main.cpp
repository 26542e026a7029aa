// The entry function: start-up in its fixed order, then the phases.
//
// Before main runs, static initialisation has built the sound bank (below)
// and seeded the one random generator with 14 (world/MTRand.cpp). Nothing
// draws from the generator before the world is generated here, so the world
// is the same on every run.
//
// Built twice: VORLANE_WINDOWED selects an ordinary window instead of the
// full-screen display mode; nothing else differs.
#include <GLFW/glfw3.h>

#include <iostream>
#include <memory>

#include "flight/Mission.h"
#include "flight/SoundBank.h"
#include "render/BitmapFont.h"
#include "render/FrameImage.h"
#include "render/Overlay.h"
#include "shell/GlfwPlatform.h"
#include "shell/Phases.h"
#include "shell/Texts.h"
#include "shell/TextureLoader.h"
#include "shell/Window.h"
#include "world/Octree.h"

#ifndef VORLANE_WINDOWED
#define VORLANE_WINDOWED 0
#endif

namespace {

SoundBank makeSoundBank() {
    SoundBank bank;
    createSoundBank(bank);
    return bank;
}

// The game's sound bank, created before main and kept to the end.
SoundBank soundBank = makeSoundBank();

void loadingFrame(GLFWwindow* window, const BitmapFont& font) {
    glPushMatrix();
    glTranslatef(-0.25f, 0.0f, 0.0f);
    print(font, loadingText, 10);
    glPopMatrix();
    glfwSwapBuffers(window);
    glfwPollEvents();
}

GLuint makeTexture(GLfloat filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return name;
}

GLuint makeImageTexture(const char* fileName) {
    const GLuint name = makeTexture(GL_NEAREST);
    loadTextureImage(fileName);
    return name;
}

}  // namespace

int main() {
    setMasterVolume(soundBank, 0.5f);

    GLFWwindow* window =
        openGameWindow(VORLANE_WINDOWED ? WindowMode::windowed : WindowMode::fullScreen);
    glAlphaFunc(GL_GREATER, 0.5f);

    std::cout << glGetString(GL_VENDOR) << std::endl;
    std::cout << glGetString(GL_RENDERER) << std::endl;
    std::cout << glGetString(GL_VERSION) << std::endl;

    BitmapFont font;
    build(font, "data/IBMCGA8x8", 16, 16);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    loadingFrame(window, font);

    const GLuint viewTexture = makeTexture(GL_LINEAR);
    CabinLayers layers;
    layers.frame = makeImageTexture("data/FR");
    layers.leftHand = makeImageTexture("data/LH");
    layers.rightHand = makeImageTexture("data/RH");
    layers.top = makeImageTexture("data/ST");
    loadingFrame(window, font);  // both buffers now show the loading text

    generateOctree(worldRoot, 0, worldGrey, worldGrey, worldGrey);
    MissionState mission;  // collected flags all false
    for (int i = 0; i < dataVoxelCount; ++i) {
        const Vec3& p = dataVoxelPositions[i];
        placeDataVoxel(&worldRoot, i, p.x, p.y, p.z);
    }
    auto image = std::make_unique<FrameImage>();
    OctreeNode briefingRoot;
    buildBriefingOctree(briefingRoot);
    glfwSetTime(0.0);

    GlfwPlatform platform(window, font, viewTexture, layers);
    GameState game;
    game.world = &worldRoot;
    game.briefing = &briefingRoot;
    game.image = image.get();
    game.mission = &mission;
    game.sounds = &soundBank;
    game.out = &std::cout;
    const int status = runPhases(platform, game);
    glfwTerminate();
    return status;
}
