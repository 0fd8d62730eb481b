#pragma once

#include "core/events/KavoMsgArea.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

// The queue of event records between the producers (the device service's
// threads and the client's own workers) and the interface thread, which is
// its one consumer.
//
// Each producer thread has a list of its own (up to kFreeLists threads; more
// share them) holding recycled nodes, room reserved ahead in small batches
// and a ring where the list's records are published. A record gets a ticket
// with one atomic increment, the only write producers contend on, is copied
// once into a node and published in the list's next ring entry; tickets and
// entries are handed out together under the list's lock, so each ring is in
// ticket order. The consumer hands records on in ticket order, in place,
// looking at the next entry of each ring, and stops at a ticket not
// published yet. A producer writes only its own ring's lines and the
// consumer only reads them, so no ring line passes between producers. A
// record finding its ring full (only records queued past the capacity can)
// is kept aside under a lock and taken in its turn. Handled nodes go back to
// their lists in batches; memory beyond a small reserve is given back when
// the queue is found empty, outside any lock.
//
// The queue has two bounds. Records the drop rule allows (notices that a
// later notice or the next state query makes good) are taken only while the
// queue holds fewer than its capacity; beyond it they are dropped at once and
// counted, one line on stderr telling the count once the queue has drained.
// Every other record (alarms, their ends, arming reports, the answers a
// window waits for, records carrying a memory block) has a lane of its own
// past the capacity, up to the limit, so a flood of notices never costs one
// of them. No producer ever waits: a device service's thread hands its record
// over and goes on. Only a consumer that stops draining for good lets the
// kept records reach the limit; past it they are lost, counted and told on
// stderr the same way, so memory stays bounded.
class CEventQueue
{
public:
    static constexpr size_t kCapacity = 10000;
    // The limit of all records, as a multiple of the capacity.
    static constexpr size_t kLimitFactor = 4;
    using DropRule = bool (*)(const tagLogicMsg& record);

    explicit CEventQueue(size_t capacity = kCapacity, DropRule mayDrop = nullptr);
    ~CEventQueue();
    CEventQueue(const CEventQueue&) = delete;
    CEventQueue& operator=(const CEventQueue&) = delete;

    // Any thread, never waiting: appends {valid 1, reserved 0, copy of the
    // record} at the tail. False when the record was dropped or lost.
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
        // Only now: the handler may have drained the queue again meanwhile.
        Recycle(node);
        return true;
    }

    size_t GetCount() const;
    // Records taken in so far, any thread: a record with a lower ticket came in before.
    uint64_t TakenIn() const { return m_nextTicket.load(); }
    // Consumer: records handed on so far; the one in hand has ticket HandedOn() - 1.
    uint64_t HandedOn() const { return m_head; }
    size_t GetLimit() const { return m_limit; }
    // Records the drop rule allowed that were dropped since the queue was made.
    uint64_t GetDropped() const { return m_dropped.load(std::memory_order_relaxed); }
    // Other records lost past the limit since the queue was made.
    uint64_t GetLost() const { return m_lost.load(std::memory_order_relaxed); }
    // Consumer: discards every element without handing it on.
    void Clear();

private:
    // The node starts a cache line, so that the consumer finds where it
    // goes back to and the record's code in one line.
    struct alignas(64) Node
    {
        Node* next;        // in a free list or the handled batch
        uint32_t freeList; // where it goes back to: its producer's
        tagKavoMsgArea area;
    };
    struct CEntry
    {
        std::atomic<uint64_t> ticket{UINT64_MAX}; // set last, when the node is in
        Node* node = nullptr;
    };
    struct alignas(64) CFreeList
    {
        mutable std::mutex lock;
        Node* head = nullptr;
        // Handed back by the consumer without the lock, taken by the
        // list's producers all at once when the head runs out.
        std::atomic<Node*> returned{nullptr};
        // Reserved for this list's producers, not yet used; changed under
        // the lock, read without it to skip an empty list.
        std::atomic<size_t> room{0};
        // The publication ring, made on the list's first push.
        std::atomic<CEntry*> ring{nullptr};
        uint64_t written = 0;      // entries handed out, under the lock
        uint64_t releasedSeen = 0; // released as last read, under the lock
        // Entries the consumer has passed, as last told to the producers.
        alignas(64) std::atomic<uint64_t> released{0};
    };
    static constexpr size_t kFreeLists = 8;
    // Nodes kept for reuse in each free list once the queue is empty; the
    // rest of a burst's memory is given back then.
    static constexpr size_t kNodesKeptPerList = 128;
    // Nodes handed back to a free list at a time.
    static constexpr size_t kRecycleBatch = 64;
    // How long the queue stays empty before memory beyond the reserve is
    // given back.
    static constexpr uint64_t kTrimAfterMs = 100;
    // Room reserved at a time; less near the capacity, so that little room
    // is held unused by other lists when the queue fills.
    static constexpr size_t kRoomBatch = 16;

    size_t Reserve();
    size_t ReserveInLane();
    size_t TakeUnusedRoom(size_t index);
    static size_t OwnList();
    Node* NewNode(size_t index);
    CEntry* NewEntry(CFreeList& list);
    void Publish(Node* node, uint64_t ticket, CEntry* entry);
    Node* TakeAside(uint64_t ticket);
    Node* TakeHead();
    Node* TakeFront();
    void Recycle(Node* node);
    void ReturnDone();
    Node* TakeFreeNodes(CFreeList& list);
    void TrimFreeLists();
    void NoteDrained();
    void DeleteChain(Node* node);

    const size_t m_capacity;
    const size_t m_limit;
    const DropRule m_mayDrop;

    // Entries of each list's ring; a power of two.
    const size_t m_ringSize;
    alignas(64) std::atomic<uint64_t> m_nextTicket{0};
    alignas(64) uint64_t m_head = 0; // consumer: the next ticket to hand on
    // Consumer: each list's ring as seen, entries taken from it, and that
    // count as last told to the list's producers.
    CEntry* m_rings[kFreeLists] = {};
    uint64_t m_read[kFreeLists] = {};
    uint64_t m_told[kFreeLists] = {};
    std::mutex m_asideLock;
    std::map<uint64_t, Node*> m_aside;
    std::atomic<size_t> m_asideCount{0};

    CFreeList m_free[kFreeLists];

    // Consumer side: nodes handled and not yet recycled.
    Node* m_done = nullptr;
    Node* m_doneTail = nullptr;
    size_t m_doneCount = 0;
    size_t m_taken = 0; // records handed on whose room is not given back yet
    // The head when the queue was found empty, and since when it has been.
    uint64_t m_emptyAt = UINT64_MAX;
    uint64_t m_emptySinceMs = 0;

    alignas(64) std::atomic<size_t> m_inUse{0};   // reserved by producers, not yet recycled
    alignas(64) std::atomic<size_t> m_handled{0}; // taken by the consumer, not yet recycled
    std::atomic<size_t> m_nodes{0}; // allocated, wherever they are
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_droppedUntold{0};
    std::atomic<uint64_t> m_lost{0};
    std::atomic<uint64_t> m_lostUntold{0};
};
