/*
 * Keeps drawn covers in a list ordered by last use, within a byte budget. Callers build a key with
 * KeyOf, try Find, and Store what they drew; Held always equals the sum of BytesOf over the list.
 */
#include "platform/CoverCache.h"

bool CoverCache::Key::operator==(const Key& other) const
{
    return valid == other.valid && path == other.path && size == other.size && file == other.file;
}

CoverCache::CoverCache(std::size_t maxBytes) : MaxBytes(maxBytes) {}

CoverCache::Key CoverCache::KeyOf(const std::string& path, QSize size)
{
    Key key;
    key.file = IdentityOf(path);
    if (!key.file.valid)
        return key;
    key.valid = true;
    key.path = path;
    key.size = size;
    return key;
}

std::size_t CoverCache::BytesOf(const QImage& image)
{
    // The flat 256 gives null pictures a cost too, so failed covers cannot pile up without limit.
    return static_cast<std::size_t>(image.sizeInBytes()) + 256;
}

const CoverCache::Entry* CoverCache::Find(const Key& key)
{
    if (!key.valid)
        return nullptr;
    for (auto entry = Entries.begin(); entry != Entries.end(); ++entry) {
        if (entry->key == key) {
            // splice relinks the node without copying the picture; the returned pointer holds
            // until Store drops that entry.
            Entries.splice(Entries.begin(), Entries, entry);
            return &Entries.front();
        }
    }
    return nullptr;
}

void CoverCache::Store(const Key& key, const QImage& drawn)
{
    if (!key.valid)
        return;
    // An older picture of the same file at the same size is of no more use.
    for (auto entry = Entries.begin(); entry != Entries.end();) {
        if (entry->key.path == key.path && entry->key.size == key.size) {
            Held -= BytesOf(entry->drawn);
            entry = Entries.erase(entry);
        } else {
            ++entry;
        }
    }
    const std::size_t bytes = BytesOf(drawn);
    if (bytes > MaxBytes)
        return;
    Entries.push_front({key, drawn});
    Held += bytes;
    // The new entry fits the budget by itself, so the loop stops before reaching it.
    while (Held > MaxBytes) {
        Held -= BytesOf(Entries.back().drawn);
        Entries.pop_back();
    }
}
