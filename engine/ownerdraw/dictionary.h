// The owner-draw layer's hash map: chained buckets of a power-of-two count that double at load 0.8
// and halve at load 0.2, never below 128, keyed through a hash its user gives.
#pragma once

#include <utility>

template <class K, class V> class Dictionary {
public:
    typedef unsigned (*HashFunction)(K const& key);

    struct Node {
        K key;
        V value;
        Node* next;
    };

    explicit Dictionary(HashFunction hash_function)
        : buckets(new Node*[128]()), count(0), size(128), sizeLog2(7), fixedSize(false), hash(hash_function),
          shrinkLoad(0.2), growLoad(0.8), minSize(128) {}
    ~Dictionary() {
        clear();
        delete[] buckets;
    }
    // The table owns its nodes; a copy would free them twice.
    Dictionary(Dictionary const&) = delete;
    Dictionary& operator=(Dictionary const&) = delete;

    // No look for an equal key: a second entry of a key is found before the first.
    bool add(K const& key, V const& value) {
        unsigned const b = keyHash(key);
        buckets[b] = new Node{key, value, buckets[b]};
        count++;
        if (!fixedSize && double(float(count) / float(size)) >= growLoad) expand();
        return true;
    }

    bool getValue(K const& key, V& value) const {
        if (count == 0) return false;
        Node const* node = Find(key);
        if (node == nullptr) return false;
        value = node->value;
        return true;
    }
    bool getPointer(K const& key, V*& pointer) {
        if (count == 0) return false;
        Node* node = Find(key);
        if (node == nullptr) return false;
        pointer = &node->value;
        return true;
    }
    bool contains(K const& key) const { return count != 0 && Find(key) != nullptr; }

    // A key absent from a bucket that holds others still applies the shrink test.
    bool remove(K const& key, V& value) {
        if (count == 0) return false;
        Node** link = &buckets[keyHash(key)];
        if (*link == nullptr) return false;
        bool const shrink_after = Shrink_Due(count);
        bool found = false;
        for (; *link != nullptr; link = &(*link)->next) {
            if ((*link)->key == key) {
                Node* node = *link;
                *link = node->next;
                value = std::move(node->value);
                delete node;
                count--;
                found = true;
                break;
            }
        }
        if (shrink_after) shrink();
        return found;
    }
    bool remove(K const& key) {
        V discarded{};
        return remove(key, discarded);
    }
    bool removeAny(K& key, V& value) {
        if (count == 0) return false;
        for (unsigned b = 0; b < size; b++) {
            Node* node = buckets[b];
            if (node == nullptr) continue;
            bool const shrink_after = Shrink_Due(count);
            buckets[b] = node->next;
            key = std::move(node->key);
            value = std::move(node->value);
            delete node;
            count--;
            if (shrink_after) shrink();
            return true;
        }
        return false;
    }

    bool updateValue(K const& key, V const& value) {
        if (!contains(key)) return false;
        V const copy(value);
        remove(key);
        return add(key, copy);
    }

    // A cursor over every entry, bucket by bucket: start at (0, 0) and call until false.
    bool iterate(int& bucket, int& position, V& value) const {
        if (bucket < 0 || unsigned(bucket) >= size) return false;
        if (buckets[bucket] == nullptr) {
            position = 0;
            while (buckets[bucket] == nullptr) {
                if (unsigned(++bucket) >= size) return false;
            }
        }
        Node const* node = buckets[bucket];
        for (int i = 0; i < position; i++) {
            node = node->next;
            if (node == nullptr) return false;
        }
        value = node->value;
        if (node->next != nullptr) {
            position++;
        } else {
            bucket++;
            position = 0;
        }
        return true;
    }

    bool clear() {
        for (unsigned b = 0; b < size; b++) {
            while (buckets[b] != nullptr) {
                Node* node = buckets[b];
                buckets[b] = node->next;
                delete node;
            }
        }
        count = 0;
        while (!fixedSize && size > minSize) shrink();
        return true;
    }

    bool expand() {
        if (fixedSize) return false;
        Rehash(sizeLog2 + 1);
        return true;
    }
    bool shrink() {
        if (fixedSize || size <= minSize) return false;
        Rehash(sizeLog2 - 1);
        return true;
    }

    unsigned keyHash(K const& key) const { return hash(key) & (size - 1); }

    Node** buckets;
    unsigned count;
    unsigned size;
    int sizeLog2;
    bool fixedSize;
    HashFunction hash;
    double shrinkLoad;
    double growLoad;
    unsigned minSize;

private:
    Node* Find(K const& key) const {
        for (Node* node = buckets[keyHash(key)]; node != nullptr; node = node->next) {
            if (node->key == key) return node;
        }
        return nullptr;
    }
    // Taken on the count before a removal, as the table always has.
    bool Shrink_Due(unsigned count_before) const {
        return double(float(count_before - 1) / float(size)) <= shrinkLoad;
    }
    // Old buckets from 0 upward, each chain from its head, every node to the head of its new one.
    void Rehash(int new_log2) {
        Node** old = buckets;
        unsigned const old_size = size;
        sizeLog2 = new_log2;
        size = 1u << new_log2;
        buckets = new Node*[size]();
        for (unsigned b = 0; b < old_size; b++) {
            Node* node = old[b];
            while (node != nullptr) {
                Node* next = node->next;
                unsigned const nb = keyHash(node->key);
                node->next = buckets[nb];
                buckets[nb] = node;
                node = next;
            }
        }
        delete[] old;
    }
};
