#pragma once

#include "Classes/AppDelegate.h"
#include "Classes/screens/sceneOfLevel.h"
#include "Classes/shell/LevelNumbers.h"
#include "Classes/shell/SoundState.h"
#include "Classes/shell/demoClass.h"
#include "tests/support/GlTest.h"
#include "tests/support/Puzzle.h"

// Plays the real game, as in a new process.
template <class Base>
class Playing : public Base {
protected:
    static constexpr double coarse = engine::Engine::longestStep;

    Playing() {
        reply = checkscreen = soundon = tempsound = 0;
        ScalePixels = 100;
        this->host.store.setBool(bannerAtBottomKey, true);
    }

    // Runs the launch and the splash's first frame.
    void launch() {
        surfaceCreated({768, 1024});
        this->pass(0);
    }

    // A screen that has come to rest, with nothing heard or called so far.
    template <class Layer>
    Layer* open(engine::Scene* scene) {
        this->present(scene);
        this->pass(1.1, coarse);
        takeHeard();
        takeCalls();
        return this->template first<Layer>();
    }
    LevelScene* openLevel(int number) { return open<LevelScene>(sceneOfLevel(number)); }

    // Whether this screen, and no transition, is what the player has.
    template <class Layer>
    bool isOn() {
        return !engine::director().inTransition() && this->template first<Layer>() != nullptr;
    }

    void tapPicture(const std::string& file) {
        const engine::Sprite* picture = this->showing(file);
        ASSERT_NE(picture, nullptr) << file;
        this->tap(this->centreOf(picture));
    }

    void tapCar(board::Car car) { this->tap(this->centreOf(&this->template first<LevelScene>()->picture(car))); }

    // Plays the running level from its start up to the winning tap.
    void solve() {
        const LevelData& data = this->template first<LevelScene>()->levelData();
        this->pass(0.3, coarse);
        const std::vector<board::Car> taps = Puzzle(data).solution(Puzzle::placementOf(data.startNode));
        for (const board::Car& car : taps) {
            takeHeard();
            tapCar(car);
            if (&car != &taps.back())
                this->pass(board::tapLockTime, coarse);
        }
    }

    Lines takeHeard() { return std::exchange(this->audio.heard, {}); }
    Lines takeCalls() { return std::exchange(this->host.calls, {}); }
};

using GameTest = Playing<EngineTest>;
using GlGameTest = Playing<GlTest>;
