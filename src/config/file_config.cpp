/*
 * Chooses a serializer at run time by walking the registered types, so a newly registered one
 * takes part without a change here.
 */
#include "config/file_config.h"

#include "config/file_config_serializer.h"
#include "core/type_registry.h"

std::unique_ptr<Config> File_Config::Load(std::string_view path) {
    const TTypeId* base = TTypeId::ForName("File_ConfigSerializer");
    if (!base) return nullptr;
    for (const TTypeId* type : base->DerivedTypes()) {
        std::unique_ptr<Object> object = type->NewObject();
        // A type that yields no usable serializer is skipped, and the next is asked.
        auto* serializer = dynamic_cast<File_ConfigSerializer*>(object.get());
        if (serializer && serializer->canLoad(path)) return serializer->loadFile(path);
    }
    return nullptr;
}
