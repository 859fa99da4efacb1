/*
 * Registers the configuration classes under their names and bases. File_Config::Load looks up
 * "File_ConfigSerializer" by that exact text and returns nullptr when it is not found.
 */
#include "config/config_types.h"

#include "config/configuration_service.h"
#include "config/file_config_serializer.h"
#include "config/ini_config_serializer.h"
#include "config/kelp_config_serializer.h"
#include "config/rule_configuration_service.h"
#include "config/rule_service.h"
#include "core/type_registry.h"

void registerConfigTypes(TypeRegistry& registry) {
    // Serializers in the order File_Config asks them: INI first, then kelp.
    registry.add<File_ConfigSerializer>("File_ConfigSerializer");
    // File_Config::Load stops at the first serializer that accepts a file, so swapping these two
    // entries changes which one reads a file both accept.
    registry.add<IniConfigSerializer, File_ConfigSerializer>("IniConfigSerializer");
    registry.add<KelpConfigSerializer, File_ConfigSerializer>("KelpConfigSerializer");

    registry.add<RuleService, Service>("RuleService");
    registry.add<RuleConfigurationService, Service>("RuleConfigurationService");
    registry.add<ConfigurationService, Service>("ConfigurationService");
}
