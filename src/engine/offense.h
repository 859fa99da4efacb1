// One finding of one rule: the file, the position, the message and the excerpt with the span to
// mark. Rules fill it with the chaining setters and hand it to the reporter.
#pragma once

#include <memory>
#include <string>

#include "core/object.h"

class SourceFile;
class TToken;

class Offense : public Object {
  public:
    // Keeps the file alive while the offense lives. A file that no shared_ptr owns (one a test
    // keeps on its stack) is referred to without being owned.
    std::shared_ptr<const SourceFile> _source;
    int _line = 0;
    int _column = 0;
    int _severity = 0;  // 0 a rule's finding ("C"); 1 a lexical error ("E")
    std::string _message;
    std::string _excerpt;
    int _length = 0;

    static std::unique_ptr<Offense> Create(const SourceFile* file, std::string message,
                                           int severity);

    Offense& setExcerpt(std::string text);
    Offense& setExcerptLength(int length);
    Offense& setLocation(int line, int column, int length);
    Offense& setLocationFromToken(const TToken& token);
    const std::string& getExcerpt() const { return _excerpt; }
};
