package velmora.engine;

import java.io.BufferedReader;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.Objects;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

/** The jar as a player starts it. */
final class ProgramTest extends Test {
    private static final List<String> DESKTOP = List.of("./velmora");

    // A process in the background inherits an ignored SIGINT.
    private static final List<String> JAVA = List.of("env", "--default-signal", System.getProperty("test.jvm"),
                                                     "-Xcheck:jni", "-Djava.library.path=.", "-jar", "velmora.jar");

    private record Outcome(String out, String err, int status) {}

    public static void answersItsOptionsAsTheDesktopDoes() throws Exception {
        String[][] cases = {{"--help"}, {"--version"}, {"--size", "1x1"}, {"--größe🚗"}, {}};
        for (String[] options : cases) {
            // Each help names the program as it was started: the desktop's by its path, the jar's by the game's name.
            Outcome desktop = withoutDisplay(command(DESKTOP, options));
            expect(withoutDisplay(command(JAVA, options)),
                   new Outcome(desktop.out().replaceFirst("^Usage: \\./velmora ", "Usage: velmora "), desktop.err(),
                               desktop.status()));
        }
    }

    public static void aSignalEndsItCleanly() throws Exception {
        for (String signal : List.of("INT", "TERM", "HUP")) {
            Process game = command(JAVA, "--verbose", "--size", "64x64").start();
            BufferedReader log = game.errorReader();
            while (!log.readLine().equals("Java: Velmora.hideMore()")) {}
            new ProcessBuilder("sh", "-c", "kill -" + signal + " " + game.pid()).start().waitFor();
            Outcome outcome = outcomeOf(game);
            expect(outcome, new Outcome("", outcome.err(), 0));
        }
    }

    /**
     * Closed at another moment of its start in each run, while the loader's threads open the sound and decode: the
     * close waits for them before the window and SDL go. CLOSE_RUNS runs, 3 if it is not set.
     */
    public static void aCloseAsItStartsEndsCleanly() throws Exception {
        int runs = Integer.parseInt(System.getenv().getOrDefault("CLOSE_RUNS", "3"));
        for (int run = 0; run < runs; ++run) {
            Process game = command(JAVA, "--verbose", "--size", "64x64").redirectErrorStream(true).start();
            var said = new LinkedBlockingQueue<String>();
            Thread reader = new Thread(() -> game.inputReader().lines().forEach(said::add));
            reader.start();
            for (String line = ""; !line.equals("Java: Velmora.hideMore()");)
                line = Objects.requireNonNull(said.poll(60, TimeUnit.SECONDS), "no splash in run " + run);
            Thread.sleep(run * 53 % 700);
            game.destroy(); // by SIGTERM
            boolean ended = game.waitFor(60, TimeUnit.SECONDS);
            if (!ended)
                game.destroyForcibly();
            reader.join();
            expect(List.of(run, ended, game.exitValue()), List.of(run, true, 0));
        }
    }

    private static ProcessBuilder command(List<String> program, String... options) {
        return new ProcessBuilder(Stream.concat(program.stream(), Stream.of(options)).toList());
    }

    private static Outcome withoutDisplay(ProcessBuilder command) throws Exception {
        command.environment().keySet().removeAll(List.of("DISPLAY", "WAYLAND_DISPLAY"));
        return outcomeOf(command.start());
    }

    private static Outcome outcomeOf(Process process) throws Exception {
        return new Outcome(new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8),
                           new String(process.getErrorStream().readAllBytes(), StandardCharsets.UTF_8),
                           process.waitFor());
    }
}
