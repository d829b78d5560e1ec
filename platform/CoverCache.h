#pragma once
// The covers drawn lately, so that pointing back at a movie shows its cover at once. A cover is
// kept with the identity of its file (system/FileStatus.h: device, file number, size,
// modification and change times): a file that was replaced or rewritten is a new key and is read
// again. Covers that failed to load
// are kept too (as a null picture), so a refused picture is not decoded again on every pass.

#include "system/FileStatus.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

class CoverCache {
public:
    struct Key {
        bool valid = false;  // false: no file there; nothing is found or kept for it
        std::string path;
        QSize size;
        FileIdentity file;

        bool operator==(const Key& other) const;
    };

    struct Entry {
        Key key;
        QImage drawn;  // the cover drawn into an area of key.size; null: the file did not load
    };

    // Keeps at most maxBytes of drawn covers (the least recently shown go first).
    explicit CoverCache(std::size_t maxBytes = DefaultBytes);

    // The key for the file at path (bytes, as the system names it) drawn at size, as it is now.
    static Key KeyOf(const std::string& path, QSize size);

    // The entry for the key, or nullptr; a found entry counts as shown just now.
    const Entry* Find(const Key& key);
    void Store(const Key& key, const QImage& drawn);

    std::size_t HeldBytes() const { return Held; }

    // Ten covers of the window's cover area and a few more.
    static constexpr std::size_t DefaultBytes = 16u << 20;

private:
    static std::size_t BytesOf(const QImage& image);

    std::list<Entry> Entries;  // most recently shown first
    std::size_t MaxBytes;
    std::size_t Held = 0;
};
