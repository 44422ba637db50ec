/*
 * Checks the game's pictures, sounds, particle files and font when they are whole, damaged or
 * absent. The list of whole ones is gathered from the source text itself. The tests for bad files
 * put them in the scratch folder first, then restart the game or build a texture cache on it, and
 * last take the errors from the log, where a bad file must be named exactly once.
 */
#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/SplashActivity.h"
#include "Classes/screens/help.h"
#include "Classes/screens/levelcomplated.h"
#include "engine/audio/Mp3.h"
#include "engine/audio/SoundDecoder.h"
#include "tests/support/Damage.h"
#include "tests/support/GameTest.h"

#include <set>

namespace {

using engine::Path;
using testing::ElementsAre;
using testing::HasSubstr;

// Every file name that stands in the game's source.
std::set<std::string> namedAssets() {
    const std::set<Path> extensions{".png", ".mp3", ".m4a", ".plist"};
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assetsFolder / "../Classes")) {
        if (!entry.is_regular_file())
            continue;
        std::istringstream source(engine::readFile(entry, engine::sizeLimit::propertyList).value_or(""));
        // Splitting at each quote mark yields the text outside the quotes as well as inside, and
        // the extension sorts them: get("a.png") gives get(, a.png and ), of which a.png alone is
        // kept.
        for (std::string betweenQuotes; std::getline(source, betweenQuotes, '"');)
            if (extensions.contains(Path(betweenQuotes).extension()))
                names.insert(betweenQuotes);
    }
    // These two are quoted in the source too, but are neither loaded nor counted in the test
    // below.
    names.erase(screenshotFile);
    names.erase("icon.png");
    return names;
}

using AssetsTest = GameTest;

TEST_F(AssetsTest, AllThatTheGameNamesLoadThroughTheRealDecoders) {
    const std::set<std::string> names = namedAssets();
    // Without the count, a scan that found nothing would pass, as the loop would have no rounds.
    // It changes whenever the source names one more or one fewer distinct file.
    EXPECT_EQ(names.size(), 83u);
    engine::SoundDecoder decoder;
    for (const std::string& name : names) {
        if (name.ends_with(".png")) {
            const engine::Texture* texture = engine::textures().get(name);
            EXPECT_TRUE(texture && !texture->coverage().outline.empty()) << name;
        } else if (name.ends_with(".plist")) {
            engine::make<engine::ParticleSystem>(name); // logs if it or a picture of its is unreadable
        } else {
            const engine::Path file = assetsFolder / name;
            const engine::Samples samples = file.extension() == ".mp3" ? engine::decodeMp3(file) : decoder.decode(file);
            // This has to end the test, since the peak of an empty range would be read through its
            // end iterator.
            ASSERT_FALSE(samples.empty()) << name;
            EXPECT_THAT(*std::max_element(samples.begin(), samples.end()),
                        testing::AllOf(testing::Gt(2000), testing::Lt(20000)))
                << name << " is audible, and leaves room for the others";
        }
    }
}

TEST_F(AssetsTest, ADamagedPictureOrParticleFileGetsOneLineAndTheLevelCanStillBeWon) {
    std::filesystem::copy(assetsFolder, scratch.path());
    for (const std::string name : {"track9.png", "Setting_home.png", "PressView_Finish1Par.plist"}) {
        for (const Damage& damage : allDamagesTo(assetsFolder / name)) {
            damage.writeTo(scratch.path() / name);
            // Each damage gets a fresh start, so that the file is read again from the folder just
            // written.
            restart(scratch.path());
            openLevel(1);
            solve();
            pass(4, coarse);
            engine().draw();
            EXPECT_TRUE(isOn<levelcomplated>());
            // One matcher means exactly one line, so a second error fails this even if it names
            // the same file.
            EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr(name))) << damage.name;
        }
        // The whole file goes back before the next name is damaged. It is removed first because
        // copy, without an overwrite option, fails on a file that exists.
        std::filesystem::remove(scratch.path() / name);
        std::filesystem::copy(assetsFolder / name, scratch.path());
    }
}

TEST_F(AssetsTest, ADamagedFontGetsOneLineAndAnotherStandsIn) {
    const Path fonts = "/usr/share/fonts/truetype";
    for (const Damage& damage : damagesTo(fonts / "comfortaa/Comfortaa-Bold.ttf")) {
        const Path folder = scratch.path() / damage.name;
        damage.writeTo(folder / "Comfortaa-Bold.ttf");
        engine::replaceFile(folder / "fonts.conf", "<fontconfig><dir>" + folder.string() + "</dir><dir>" +
                                                       (fonts / "motoya-l-maruberi").string() + "</dir><cachedir>" +
                                                       folder.string() + "/cache</cachedir></fontconfig>");
        // The variable must be set before the restart and stay until the scene has looked up its
        // font.
        setenv("FONTCONFIG_FILE", (folder / "fonts.conf").c_str(), 1);
        restart();
        present(help::scene());
        unsetenv("FONTCONFIG_FILE");
        EXPECT_GT(first<engine::Label>()->size().width, 250) << damage.name;
        EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("Comfortaa"))) << damage.name;
    }
}

TEST_F(AssetsTest, PicturesAreThereWhetherOrNotTheLoaderThreadHasGotToThem) {
    engine::Loader loader;
    engine::TextureCache cache(assetsFolder, loader, *renderer);
    const Lines names = engine::fileNames(assetsFolder, ".png");
    loader.start();
    for (const std::string& name : names)
        cache.preload(name);
    // Every fourth picture is asked for at once while the loader may still be busy, so some may be
    // decoded already and others not. Both must give the right size.
    for (std::size_t i = 0; i < names.size(); i += 4)
        EXPECT_EQ(cache.get(names[i])->size(), engine::loadPng(assetsFolder / names[i]).size());
}

TEST_F(AssetsTest, APictureDecodedBeforeItsFirstUseIsTakenAsItIsAndOneThatCantBeReadIsNotTriedAgain) {
    // This loader is never started here, so the cache has just what adopt hands it.
    engine::Loader loader;
    const std::string name = SplashActivity::pictures[1];
    for (const Damage& damage : allDamagesTo(assetsFolder / name)) {
        damage.writeTo(scratch.path() / name);
        engine::TextureCache cache(scratch.path(), loader, *renderer);
        cache.adopt(name, engine::TextureCache::decode(scratch.path() / name));
        EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr(name))) << damage.name;
        EXPECT_EQ(cache.get(name), nullptr) << damage.name;
        // The error was logged by decode and taken above. Silence after get shows that the adopted
        // failure was remembered.
        EXPECT_TRUE(log.takeErrors().empty()) << damage.name << " was tried again";
    }
    std::filesystem::remove(scratch.path() / name);
    engine::TextureCache cache(assetsFolder, loader, *renderer);
    cache.adopt(name, engine::TextureCache::decode(assetsFolder / name));
    ASSERT_NE(cache.get(name), nullptr);
    EXPECT_EQ(cache.get(name)->size(), engine::loadPng(assetsFolder / name).size());
    EXPECT_EQ(engine::decodesAwaited(cache), 0u);
}

TEST_F(AssetsTest, NoScreenCrashesWithoutAnyOfThem) {
    restart(scratch.path());
    // The plus turns the lambda into a plain function pointer, the type the scene functions decay
    // to, so the list below has one element type.
    const auto level = +[] { return sceneOfLevel(18); };
    for (const auto scene : {SplashActivity::scene, HelloWorld::scene, help::scene, levelcomplated::scene, level}) {
        present(scene());
        pass(1);
        tap({384, 350});
        engine().draw();
    }
    const Lines errors = log.takeErrors();
    // Errors are taken once, after all five scenes, so a file missed by two of them would show up
    // here: three lines with one repeated make a set of two.
    EXPECT_EQ(std::set(errors.begin(), errors.end()).size(), errors.size()) << "each is named once";
}

} // namespace
