#include "engine/offense.h"

#include "lexer/source_file.h"
#include "lexer/t_token.h"

std::unique_ptr<Offense> Offense::Create(const SourceFile* file, std::string message,
                                         int severity) {
    auto offense = std::make_unique<Offense>();
    if (file) {
        std::shared_ptr<const SourceFile> owner = file->weak_from_this().lock();
        offense->_source = owner ? std::move(owner)
                                 : std::shared_ptr<const SourceFile>(std::shared_ptr<void>(), file);
    }
    offense->_message = std::move(message);
    offense->_severity = severity;
    return offense;
}

Offense& Offense::setExcerpt(std::string text) {
    _excerpt = std::move(text);
    return *this;
}

Offense& Offense::setExcerptLength(int length) {
    _length = length;
    return *this;
}

Offense& Offense::setLocation(int line, int column, int length) {
    _line = line;
    _column = column;
    _length = length;
    return *this;
}

Offense& Offense::setLocationFromToken(const TToken& token) {
    _line = token.line;
    _column = token.column;
    return *this;
}
