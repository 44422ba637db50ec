#include "Classes/AppDelegate.h"
#include "desktop/DesktopHost.h"
#include "engine/host/Desktop.h"
#include "engine/host/Device.h"

#include <csignal>

int main(int argc, char** argv) {
    engine::desktop::openStandardDescriptors();
    std::signal(SIGPIPE, SIG_IGN); // a log line that can't be written is lost, and the game goes on
    std::signal(SIGXFSZ, SIG_IGN); // a write past a limit on the size of files fails as on a full disk
    DesktopHost host(engine::desktop::dataDirectory(velmoraProduct.name));
    engine::Product product = velmoraProduct;
    product.command = argv[0]; // for --help, as the user typed it
    const auto opened = engine::Device::open(product, std::vector<std::string>(argv + 1, argv + argc), host);
    if (const auto* exit = std::get_if<engine::Exit>(&opened))
        return exit->report();

    engine::Device& device = **std::get_if<std::unique_ptr<engine::Device>>(&opened);
    host.observe(engine::Engine::current().notifications);
    surfaceCreated(device.window().pixelSize());
    while (device.runFrame()) {
    }
    return 0;
}
