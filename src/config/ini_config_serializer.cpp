/*
 * Carries settings between a Config and INI text, with an IniFile as the form in between: loading
 * parses the file and copies it key by key, saving builds an IniFile and lets File_INI write it
 * out.
 */
#include "config/ini_config_serializer.h"

#include "config/file_ini.h"
#include "core/ascii_text.h"
#include "platform/path_ops.h"

bool IniConfigSerializer::canLoad(std::string_view path) const {
    const std::string ext = AsciiLowered(ExtractExt(path));
    if (ext == "ini") return true;
    // The content decides only when the extension is not "ini", so an ini path is accepted without
    // being opened.
    const std::string first = readFirstLine(path);
    // The emptiness test has to stay first, because front() on an empty string is undefined.
    return !first.empty() && std::string_view("#[;").find(first.front()) != std::string_view::npos;
}

bool IniConfigSerializer::Load(Config& config, std::string_view path) {
    if (FileType(path) != FILETYPE_FILE) return false;
    std::unique_ptr<IniFile> ini = File_INI::LoadFile(path);
    if (!ini) return false;
    for (const auto& section : ini->getSections())
        for (const std::string& key : section->getKeyNames())
            config.setKey(section->getName(), key, section->getValue(key));
    return true;
}

bool IniConfigSerializer::Save(const Config& config, std::string_view path) {
    IniFile ini;
    for (const std::string& name : config.getSections()) {
        IniFileSection& section = ini.addSection(name);
        for (const std::string& key :
             config.getSectionKeys(name).value_or(std::vector<std::string>{}))
            section.setValue(key, config.getKey(name, key, ""));
    }
    return File_INI::Save(path, ini);
}
