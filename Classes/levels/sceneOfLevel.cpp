#include "Classes/screens/sceneOfLevel.h"

#include "Classes/levels/Phasefive.h"
#include "Classes/levels/phaseeight.h"
#include "Classes/levels/phaseeighteen.h"
#include "Classes/levels/phaseeleven.h"
#include "Classes/levels/phasefifteen.h"
#include "Classes/levels/phasefour.h"
#include "Classes/levels/phasefourteen.h"
#include "Classes/levels/phasenine.h"
#include "Classes/levels/phasenineteen.h"
#include "Classes/levels/phaseseven.h"
#include "Classes/levels/phaseseventeen.h"
#include "Classes/levels/phasesix.h"
#include "Classes/levels/phasesixteen.h"
#include "Classes/levels/phaseten.h"
#include "Classes/levels/phasethirteen.h"
#include "Classes/levels/phasethree.h"
#include "Classes/levels/phasetwelve.h"
#include "Classes/levels/phasetwenty.h"
#include "Classes/levels/phasetwo.h"
#include "Classes/levels/velmora.h"
#include "Classes/shell/LevelNumbers.h"

engine::Scene* sceneOfLevel(int number) {
    static constexpr std::array<engine::Scene* (*)(), lastLevel> scenes{
        velmora::scene,      phasetwo::scene,       phasethree::scene,    phasefour::scene,     Phasefive::scene,
        phasesix::scene,     phaseseven::scene,     phaseeight::scene,    phasenine::scene,     phaseten::scene,
        phaseeleven::scene,  phasetwelve::scene,    phasethirteen::scene, phasefourteen::scene, phasefifteen::scene,
        phasesixteen::scene, phaseseventeen::scene, phaseeighteen::scene, phasenineteen::scene, phasetwenty::scene,
    };
    return scenes[static_cast<std::size_t>(number - 1)]();
}
