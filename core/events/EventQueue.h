#pragma once

#include "core/events/KavoMsgArea.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

// The queue of event records between the producers (the device service's
// threads and the client's own workers) and the interface thread, which is
// its one consumer.
//
// A record is copied once into a node. The node is linked with one atomic
// exchange before the copy and marked filled after it, so that producers
// contend for the tail only for the exchange itself; the consumer hands
// records on in link order, in place, and stops at one not filled yet. Each
// producer thread has a free list of its own (up to kFreeLists threads; more
// share them) holding recycled nodes and room reserved ahead in small
// batches, so that the exchange is the only write producers contend on.
// Handled nodes go back to their free lists in batches; memory beyond a
// small reserve is given back when the queue is found empty, outside any
// lock.
//
// The queue holds at most its capacity of records. A producer that finds it
// full waits (never the consumer's own thread, which cannot wait for
// itself) up to kPushWaitMs on the layer's clock; then a record the drop
// rule allows is dropped and counted, one line on stderr telling the count
// once the queue has drained. Every other record (the answers a window
// waits for, records carrying a memory block) is queued beyond the capacity.
class CEventQueue
{
public:
    static constexpr size_t kCapacity = 10000;
    static constexpr unsigned kPushWaitMs = 1000;
    using DropRule = bool (*)(const tagLogicMsg& record);

    explicit CEventQueue(size_t capacity = kCapacity, DropRule mayDrop = nullptr);
    ~CEventQueue();
    CEventQueue(const CEventQueue&) = delete;
    CEventQueue& operator=(const CEventQueue&) = delete;

    // Any thread: appends {valid 1, reserved 0, copy of the record} at the
    // tail. False when the record was dropped.
    bool Push(const tagLogicMsg& record);

    // Consumer: hands the head to handle (no lock held) and removes it;
    // false when the queue is empty.
    template <class Handler>
    bool ConsumeFront(Handler&& handle)
    {
        Node* node = TakeFront();
        if (node == nullptr)
            return false;
        handle(node->area);
        return true;
    }

    size_t GetCount() const;
    // Records dropped since the queue was made.
    uint64_t GetDropped() const { return m_dropped.load(std::memory_order_relaxed); }
    // Consumer: discards every element without handing it on.
    void Clear();

private:
    // The links come first and the node starts a cache line, so that the
    // consumer finds the next node and the record's code in one line.
    struct alignas(64) Node
    {
        std::atomic<Node*> next;
        uint32_t freeList;        // where it goes back to: its producer's
        std::atomic<bool> filled; // the record is copied in
        tagKavoMsgArea area;
    };
    struct alignas(64) CFreeList
    {
        mutable std::mutex lock;
        Node* head = nullptr;
        size_t count = 0;
        // Reserved for this list's producers, not yet used; changed under
        // the lock, read without it to skip an empty list.
        std::atomic<size_t> room{0};
    };
    static constexpr size_t kFreeLists = 8;
    // Nodes kept for reuse in each free list once the queue is empty; the
    // rest of a burst's memory is given back then.
    static constexpr size_t kNodesKeptPerList = 128;
    // Nodes handed back to a free list at a time.
    static constexpr size_t kRecycleBatch = 64;
    // Room reserved at a time; less near the capacity, so that room held
    // unused by other lists keeps a producer waiting only briefly.
    static constexpr size_t kRoomBatch = 16;
    static constexpr int kSpinsBeforeSleep = 200;

    size_t Reserve();
    size_t WaitForRoom();
    size_t TakeUnusedRoom(size_t index);
    static size_t OwnList();
    Node* NewNode(size_t index);
    void Link(Node* node);
    Node* TakeFront();
    void Recycle(Node* node);
    void ReturnDone();
    void TrimFreeLists();
    void NoteDrained();
    void DeleteChain(Node* node);

    const size_t m_capacity;
    const DropRule m_mayDrop;

    // Producers exchange the tail; the consumer alone moves the head, which
    // is the record handed on last (the stub before the first): the next
    // record is behind it, so the consumer never needs the tail. A head is
    // recycled once the record behind it is taken.
    alignas(64) std::atomic<Node*> m_tail;
    alignas(64) Node* m_head;
    Node m_stub;

    CFreeList m_free[kFreeLists];

    // Consumer side: nodes handled and not yet recycled.
    Node* m_done = nullptr;
    Node* m_doneTail = nullptr;
    size_t m_doneCount = 0;
    size_t m_taken = 0; // records handed on whose room is not given back yet
    std::atomic<std::thread::id> m_consumer{};

    alignas(64) std::atomic<size_t> m_inUse{0};   // reserved by producers, not yet recycled
    alignas(64) std::atomic<size_t> m_handled{0}; // taken by the consumer, not yet recycled
    std::atomic<size_t> m_nodes{0}; // allocated, wherever they are
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_droppedUntold{0};

    std::mutex m_roomLock;
    std::condition_variable m_room;
    std::atomic<int> m_waiters{0};
};
