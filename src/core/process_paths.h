// The process-wide values that start-up records once: the command-line arguments, the launch
// directory (the current directory when knurl started) and the application directory (where the
// executable lives). Both directories use "/" separators. Tests set them directly.
#pragma once

#include <string>
#include <vector>

class ProcessPaths {
  public:
    static const std::vector<std::string>& arguments();
    static void setArguments(std::vector<std::string> args);

    static const std::string& launchDirectory();
    static void setLaunchDirectory(std::string dir);

    static const std::string& applicationDirectory();
    static void setApplicationDirectory(std::string dir);
};
