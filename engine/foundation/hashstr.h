// The fixed-size upper-cased text key of the engine's hash tables and the (key, value) pair
// their buckets hold.
#pragma once

#include <cstring>

class HashString {
public:
    enum { MAX_LENGTH = 255 };

    HashString() { Text[0] = '\0'; }
    // Longer texts are cut to the key's 255 characters.
    HashString(char const* text) {
        unsigned length = 0;
        if (text != nullptr) {
            while (length < MAX_LENGTH && text[length] != '\0') {
                char c = text[length];
                Text[length] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
                length++;
            }
        }
        Text[length] = '\0';
    }
    HashString(HashString const& key) { std::memcpy(Text, key.Text, sizeof(Text)); }
    HashString& operator=(HashString const& key) {
        std::memmove(Text, key.Text, sizeof(Text));
        return *this;
    }

    bool operator!() const { return Text[0] == '\0'; }
    bool operator==(HashString const& key) const { return std::strcmp(Text, key.Text) == 0; }
    bool operator!=(HashString const& key) const { return !(*this == key); }

    char const* Get_Text() const { return Text; }

    char Text[MAX_LENGTH + 1];
};

template <class K, class V> class HashObject {
public:
    HashObject() : Key() {}
    HashObject(K const& key, V const& value) : Key(key), Value(value) {}
    HashObject(HashObject const& object) : Key(object.Key), Value(object.Value) {}
    HashObject& operator=(HashObject const& object) {
        Key = object.Key;
        Value = object.Value;
        return *this;
    }

    // Buckets find their pairs by key.
    bool operator==(HashObject const& object) const { return Key == object.Key; }

    K Key;
    V Value;
};
