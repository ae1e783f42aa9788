#pragma once
// Slots addressed by index + generation (the handle scheme of Box2D v3): a freed slot bumps its
// generation, so old handles to it read as stale instead of reaching the slot's next owner.
// Records live behind unique_ptr so their addresses stay put while the array grows.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::detail {

template <class T> class SlotArray {
public:
    /// Stores a record and returns its slot; generation receives the slot's new generation.
    uint32_t Add(std::unique_ptr<T> record, uint32_t& generation) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        slot.record = std::move(record);
        ++slot.generation;
        generation = slot.generation;
        ++count_;
        return index;
    }
    /// The record of a live slot whose generation matches, or null.
    T* Get(uint32_t index, uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[index];
        return slot.record && slot.generation == generation ? slot.record.get() : nullptr;
    }
    /// The record of a live slot, or null.
    T* At(uint32_t index) const { return index < slots_.size() ? slots_[index].record.get() : nullptr; }
    uint32_t GenerationOf(uint32_t index) const {
        return index < slots_.size() ? slots_[index].generation : 0;
    }
    /// Frees a slot; its record is destroyed and the slot's generation moves on.
    void Remove(uint32_t index) {
        if (index >= slots_.size() || !slots_[index].record) return;
        slots_[index].record.reset();
        ++slots_[index].generation;
        free_.push_back(index);
        --count_;
    }
    /// Number of slots ever used (live or free), for iteration with At().
    uint32_t Capacity() const { return static_cast<uint32_t>(slots_.size()); }
    int Count() const { return count_; }

private:
    struct Slot {
        std::unique_ptr<T> record;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    int count_ = 0;
};

} // namespace platform::detail
