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
// A record is copied once into a node, and the node is linked with one
// atomic exchange: no lock on the producers' road. The consumer hands each
// node on in place and recycles handled nodes in batches into free lists
// shared out by producer thread; memory beyond a small reserve is given
// back, outside any lock.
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
        CRecycle recycle{*this, node};
        handle(node->area);
        return true;
    }

    size_t GetCount() const;
    // Records dropped since the queue was made.
    uint64_t GetDropped() const { return m_dropped.load(std::memory_order_relaxed); }
    // Consumer: discards every element without handing it on.
    void Clear();

private:
    struct Node
    {
        tagKavoMsgArea area;
        std::atomic<Node*> next;
        size_t freeList; // where it goes back to: its producer's
    };
    struct CRecycle
    {
        CEventQueue& queue;
        Node* node;
        ~CRecycle() { queue.Recycle(node); }
    };
    struct alignas(64) CFreeList
    {
        std::mutex lock;
        Node* head = nullptr;
        size_t count = 0;
    };
    static constexpr size_t kFreeLists = 8;
    // Nodes kept for reuse in each free list; the rest of a burst's memory
    // is given back.
    static constexpr size_t kNodesKeptPerList = 128;
    // Nodes handed back to a free list at a time.
    static constexpr size_t kRecycleBatch = 64;
    static constexpr int kSpinsBeforeSleep = 200;

    bool Reserve();
    bool WaitForRoom();
    Node* NewNode();
    void Link(Node* node);
    Node* TakeFront();
    void Recycle(Node* node);
    void ReturnDone();
    void NoteDrained();
    static void DeleteChain(Node* node);

    const size_t m_capacity;
    const DropRule m_mayDrop;

    // Producers exchange the tail; the consumer alone moves the head. The
    // stub stands in the list whenever it would be empty.
    alignas(64) std::atomic<Node*> m_tail;
    alignas(64) Node* m_head;
    Node m_stub;

    CFreeList m_free[kFreeLists];

    // Consumer side: nodes handled and not yet recycled.
    Node* m_done = nullptr;
    Node* m_doneTail = nullptr;
    size_t m_doneCount = 0;
    std::atomic<std::thread::id> m_consumer{};

    alignas(64) std::atomic<size_t> m_inUse{0};   // reserved by producers, not yet recycled
    alignas(64) std::atomic<size_t> m_handled{0}; // taken by the consumer, not yet recycled
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_droppedUntold{0};

    std::mutex m_roomLock;
    std::condition_variable m_room;
    std::atomic<int> m_waiters{0};
};
