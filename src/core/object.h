// The root of every class that the type registry knows: a virtual destructor, a text form and a
// comparison that subclasses may override.
#pragma once

#include <functional>
#include <string>

class Object {
  public:
    virtual ~Object() = default;

    // The text form; the root has none.
    virtual std::string toString() const { return {}; }

    // The root order: by identity, so that distinct objects never compare equal.
    virtual int compare(const Object& other) const {
        if (this == &other) return 0;
        return std::less<const Object*>{}(this, &other) ? -1 : 1;
    }
};
