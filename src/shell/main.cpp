// knurl's entry point: records the process values, registers the types, builds the colour tables
// and runs the application. An error that nothing caught ends the process with status -1.
#include "core/errors.h"
#include "core/process_paths.h"
#include "platform/console.h"
#include "platform/path_ops.h"
#include "platform/platform.h"
#include "reporting/console.h"
#include "shell/app.h"
#include "shell/app_types.h"
#include "shell/command_line_options.h"

namespace {
void recordProcessValues(int argc, char** argv) {
    ProcessPaths::setArguments(Platform::Arguments(argc, argv));
    ProcessPaths::setLaunchDirectory(FixPath(Platform::CurrentDirectory()));
    const std::string executable = Platform::ExecutablePath();
    const std::vector<std::string>& args = ProcessPaths::arguments();
    const std::string program = args.empty() ? "" : args.front();
    ProcessPaths::setApplicationDirectory(ExtractDir(executable.empty() ? program : executable));
    // Relative paths inside the run resolve against the application directory.
    if (!ProcessPaths::applicationDirectory().empty())
        Platform::ChangeDirectory(ProcessPaths::applicationDirectory());
}

int uncaught(const std::string& text) {
    Console::WriteStderr(text);
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    Console::GuardStandardStreams();
    try {
        Console::PrepareStandardStreams();
        recordProcessValues(argc, argv);
        registerAllTypes();
        BuildConsoleColorTables();
        return App::Create()->run();
    } catch (const UnknownOptionError& e) {
        std::string text = std::string(e.what()) + "\n";
        if (!e.suggestion.empty()) text += "Did you mean --" + e.suggestion + "?\n";
        return uncaught(text + "Run knurl --help for the options.\n");
    } catch (const KnurlException& e) {
        return uncaught(e.toString());
    } catch (const std::exception& e) {
        return uncaught(e.what());
    }
}
