// A value made once for each key, by the first thread that asks for it: others asking for that
// key wait for it, those asking for other keys do not, since the lock is held only to find the
// key's slot.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

template <class Value>
class OncePerKey {
  public:
    // The value of `key`, made by `make()` when no thread has made it yet.
    template <class Make>
    Value get(const std::string& key, Make&& make) {
        std::shared_ptr<Slot> slot;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            std::shared_ptr<Slot>& found = _slots[key];
            if (!found) found = std::make_shared<Slot>();
            slot = found;
        }
        std::call_once(slot->made, [&] { slot->value = make(); });
        return slot->value;
    }

    // Forgets the value of `key` (one being made still reaches those waiting for it); true when
    // there was one.
    bool erase(const std::string& key) {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _slots.erase(key) > 0;
    }

    void clear() {
        const std::lock_guard<std::mutex> lock(_mutex);
        _slots.clear();
    }

  private:
    struct Slot {
        std::once_flag made;
        Value value;
    };
    std::mutex _mutex;
    std::unordered_map<std::string, std::shared_ptr<Slot>> _slots;
};
