/*
 * Turns a level number known only at run time into a call on that level's class. One list of types
 * yields two parallel tables of function pointers, one for making scenes and one for adding
 * pictures, so their orders cannot drift apart. Both lookups go through the same index.
 */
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

#include <array>

namespace {

template <class... Levels>
struct InOrder {
    static constexpr std::array scenes{&Levels::scene...};
    static constexpr std::array pictures{&Levels::addPictures...};
};

using Levels = InOrder<velmora, phasetwo, phasethree, phasefour, Phasefive, phasesix, phaseseven, phaseeight, phasenine,
                       phaseten, phaseeleven, phasetwelve, phasethirteen, phasefourteen, phasefifteen, phasesixteen,
                       phaseseventeen, phaseeighteen, phasenineteen, phasetwenty>;
// Catches a level missing from the list, but not two that are swapped: position alone decides the
// number.
static_assert(Levels::scenes.size() == lastLevel);

// Level 13 is at index 12. The number must lie from 1 to lastLevel, since the tables are read
// unchecked and 0 would wrap to a huge index.
std::size_t indexOf(int number) {
    return static_cast<std::size_t>(number - 1);
}

} // namespace

engine::Scene* sceneOfLevel(int number) {
    return Levels::scenes[indexOf(number)]();
}

void addPicturesOfLevel(int number, Pictures& pictures) {
    Levels::pictures[indexOf(number)](pictures);
}
