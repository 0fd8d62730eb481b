#include "core/events/EventQueue.h"

#include "platform/win/Clock.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Entries of a ring a record is handed on ahead of while its node is fetched.
constexpr uint64_t kFetchAhead = 2;
// Pauses the consumer spends on a ticket whose producer is publishing.
constexpr int kPublishSpins = 128;

// The capacity, so that one producer alone can fill the queue without a
// record going aside.
size_t RingSize(size_t capacity)
{
    return std::bit_ceil(std::max<size_t>(capacity, 64));
}

} // namespace

CEventQueue::CEventQueue(size_t capacity, DropRule mayDrop)
    : m_capacity(capacity), m_limit(capacity * kLimitFactor), m_mayDrop(mayDrop), m_ringSize(RingSize(capacity))
{
}

CEventQueue::~CEventQueue()
{
    Clear();
    for (CFreeList& list : m_free)
        delete[] list.ring.load(std::memory_order_relaxed);
}

size_t CEventQueue::GetCount() const
{
    size_t unused = 0;
    for (const CFreeList& list : m_free) {
        std::lock_guard<std::mutex> guard(list.lock);
        unused += list.room.load(std::memory_order_relaxed);
    }
    const size_t used = m_inUse.load(std::memory_order_acquire);
    const size_t handled = m_handled.load(std::memory_order_acquire);
    return used > handled + unused ? used - handled - unused : 0;
}

// Reserves room for one record or a few; the number reserved, 0 when full.
size_t CEventQueue::Reserve()
{
    size_t used = m_inUse.load(std::memory_order_relaxed);
    while (used < m_capacity) {
        const size_t batch = std::clamp<size_t>((m_capacity - used) / (2 * kFreeLists), 1, kRoomBatch);
        if (m_inUse.compare_exchange_weak(used, used + batch, std::memory_order_relaxed))
            return batch;
    }
    return 0;
}

// Room for one record in the lane past the capacity, up to the limit; 0
// when the limit is reached.
size_t CEventQueue::ReserveInLane()
{
    size_t used = m_inUse.load(std::memory_order_relaxed);
    while (used < m_limit) {
        if (m_inUse.compare_exchange_weak(used, used + 1, std::memory_order_relaxed))
            return 1;
    }
    return 0;
}

// The free list of the calling thread: threads are dealt the lists in turn,
// so that up to kFreeLists producers never share one.
size_t CEventQueue::OwnList()
{
    static std::atomic<size_t> s_nextList{0};
    thread_local const size_t index = s_nextList.fetch_add(1, std::memory_order_relaxed) % kFreeLists;
    return index;
}

// When the queue is full, room reserved by the other lists and not used
// yet is taken over rather than waited for.
size_t CEventQueue::TakeUnusedRoom(size_t index)
{
    for (size_t i = 0; i < kFreeLists; ++i) {
        // Looked at without the lock first: a full queue must not keep
        // every list's lock busy.
        if (i == index || m_free[i].room.load(std::memory_order_relaxed) == 0)
            continue;
        std::lock_guard<std::mutex> guard(m_free[i].lock);
        if (const size_t room = m_free[i].room.exchange(0, std::memory_order_relaxed))
            return room;
    }
    return 0;
}

// Called with the list's lock held.
CEventQueue::Node* CEventQueue::NewNode(size_t index)
{
    CFreeList& list = m_free[index];
    if (list.head == nullptr)
        list.head = list.returned.exchange(nullptr, std::memory_order_acquire);
    if (Node* node = list.head) {
        list.head = node->next;
        // The consumer wrote the next node's link when it handed it back:
        // fetched now, while this record is copied and published, it is at
        // hand for the next push.
        if (list.head)
            __builtin_prefetch(list.head, 1, 3);
        return node;
    }
    // Left uninitialised but for its links: the record is copied over it.
    m_nodes.fetch_add(1, std::memory_order_relaxed);
    Node* node = new Node;
    node->freeList = static_cast<uint32_t>(index);
    return node;
}

// Called with the list's lock held: the list's next ring entry, or null
// when the ring is full.
CEventQueue::CEntry* CEventQueue::NewEntry(CFreeList& list)
{
    CEntry* ring = list.ring.load(std::memory_order_relaxed);
    if (ring == nullptr) {
        ring = new CEntry[m_ringSize];
        list.ring.store(ring, std::memory_order_release);
    }
    if (list.written - list.releasedSeen >= m_ringSize) {
        list.releasedSeen = list.released.load(std::memory_order_acquire);
        if (list.written - list.releasedSeen >= m_ringSize)
            return nullptr;
    }
    return &ring[list.written++ & (m_ringSize - 1)];
}

void CEventQueue::Publish(Node* node, uint64_t ticket, CEntry* entry)
{
    if (entry) {
        entry->node = node;
        entry->ticket.store(ticket, std::memory_order_release);
        return;
    }
    std::lock_guard<std::mutex> guard(m_asideLock);
    m_aside.emplace(ticket, node);
    m_asideCount.fetch_add(1, std::memory_order_release);
}

CEventQueue::Node* CEventQueue::TakeAside(uint64_t ticket)
{
    std::lock_guard<std::mutex> guard(m_asideLock);
    const auto found = m_aside.find(ticket);
    if (found == m_aside.end())
        return nullptr;
    Node* node = found->second;
    m_aside.erase(found);
    m_asideCount.fetch_sub(1, std::memory_order_relaxed);
    return node;
}

bool CEventQueue::Push(const tagLogicMsg& record)
{
    const size_t index = OwnList();
    CFreeList& list = m_free[index];
    std::unique_lock<std::mutex> guard(list.lock);
    size_t room = list.room.load(std::memory_order_relaxed);
    if (room == 0)
        room = Reserve();
    if (room == 0) {
        guard.unlock();
        room = TakeUnusedRoom(index);
        const bool mayDrop = m_mayDrop && m_mayDrop(record);
        if (room == 0 && !mayDrop)
            room = ReserveInLane();
        if (room == 0) {
            std::atomic<uint64_t>& count = mayDrop ? m_dropped : m_lost;
            std::atomic<uint64_t>& untold = mayDrop ? m_droppedUntold : m_lostUntold;
            count.fetch_add(1, std::memory_order_relaxed);
            untold.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        guard.lock();
        room += list.room.load(std::memory_order_relaxed);
    }
    list.room.store(room - 1, std::memory_order_relaxed);
    Node* node = NewNode(index);
    // The ticket is taken before the copy: a locked increment waits until
    // every store before it is done, and the copy's stores wait for lines
    // the consumer last read.
    const uint64_t ticket = m_nextTicket.fetch_add(1, std::memory_order_relaxed);
    CEntry* entry = NewEntry(list);
    guard.unlock();
    node->area.valid = 1;
    node->area.reserved = 0;
    std::memcpy(&node->area.msg, &record, sizeof(tagLogicMsg));
    Publish(node, ticket, entry);
    return true;
}

CEventQueue::Node* CEventQueue::TakeHead()
{
    const uint64_t mask = m_ringSize - 1;
    for (int spin = 0;; ++spin) {
        for (size_t i = 0; i < kFreeLists; ++i) {
            CEntry* ring = m_rings[i];
            if (ring == nullptr && (ring = m_rings[i] = m_free[i].ring.load(std::memory_order_acquire)) == nullptr)
                continue;
            CEntry& entry = ring[m_read[i] & mask];
            if (entry.ticket.load(std::memory_order_acquire) != m_head)
                continue;
            Node* node = entry.node;
            ++m_read[i];
            // The list's coming records are a few tickets on: their nodes
            // are fetched while this one is routed.
            CEntry& ahead = ring[(m_read[i] + kFetchAhead) & mask];
            if (ahead.ticket.load(std::memory_order_acquire) - m_head - 1 < m_ringSize) {
                __builtin_prefetch(ahead.node, 0, 3);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead.node) + 64, 0, 3);
            }
            return node;
        }
        if (m_asideCount.load(std::memory_order_acquire) > 0)
            if (Node* node = TakeAside(m_head))
                return node;
        // The ticket counter is read once: every producer increments it, so
        // a consumer reading it over and over slows each push.
        if (spin == 0 && m_nextTicket.load(std::memory_order_relaxed) == m_head)
            return nullptr;
        // A ticket taken and not published yet is a producer copying its
        // record, unless it lost its processor: it is waited for briefly.
        if (spin == kPublishSpins)
            return nullptr;
        __builtin_ia32_pause();
    }
}

CEventQueue::Node* CEventQueue::TakeFront()
{
    Node* node = TakeHead();
    if (node == nullptr) {
        // Empty, or the next ticket's producer has not published yet: what
        // follows waits for the next drain.
        ReturnDone();
        if (m_nextTicket.load(std::memory_order_relaxed) == m_head) {
            // Memory is given back only once the queue has stayed empty a
            // while: a burst's short pauses keep its nodes.
            const ULONGLONG now = kavo::CClock::TickMs();
            if (m_emptyAt != m_head) {
                m_emptyAt = m_head;
                m_emptySinceMs = now;
            } else if (now - m_emptySinceMs >= kTrimAfterMs) {
                TrimFreeLists();
            }
            NoteDrained();
        }
        return nullptr;
    }
    ++m_head;
    ++m_taken;
    m_handled.store(m_handled.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return node;
}

void CEventQueue::Recycle(Node* node)
{
    node->next = nullptr;
    if (m_doneTail)
        m_doneTail->next = node;
    else
        m_done = node;
    m_doneTail = node;
    if (++m_doneCount >= kRecycleBatch)
        ReturnDone();
}

// Hands the handled nodes back to their producers' free lists, each in one
// splice under its lock. Nothing is given back
// to the allocator here: that waits until the queue is found empty.
void CEventQueue::ReturnDone()
{
    if (m_taken == 0 && m_done == nullptr)
        return;
    // The entries passed may be reused by their producers.
    for (size_t i = 0; i < kFreeLists; ++i)
        if (m_read[i] != m_told[i])
            m_free[i].released.store(m_told[i] = m_read[i], std::memory_order_release);
    Node* heads[kFreeLists] = {};
    Node* tails[kFreeLists] = {};
    const size_t count = m_taken;
    m_taken = 0;
    for (Node* node = m_done; node;) {
        Node* next = node->next;
        const size_t index = node->freeList;
        node->next = heads[index];
        if (heads[index] == nullptr)
            tails[index] = node;
        heads[index] = node;
        node = next;
    }
    m_done = nullptr;
    m_doneTail = nullptr;
    m_doneCount = 0;
    for (size_t i = 0; i < kFreeLists; ++i) {
        if (heads[i] == nullptr)
            continue;
        std::atomic<Node*>& returned = m_free[i].returned;
        Node* top = returned.load(std::memory_order_relaxed);
        do
            tails[i]->next = top;
        while (!returned.compare_exchange_weak(top, heads[i], std::memory_order_release, std::memory_order_relaxed));
    }
    m_inUse.fetch_sub(count, std::memory_order_release);
    m_handled.store(m_handled.load(std::memory_order_relaxed) - count, std::memory_order_release);
}

// Takes a list's nodes, both kinds, out of it.
CEventQueue::Node* CEventQueue::TakeFreeNodes(CFreeList& list)
{
    std::lock_guard<std::mutex> guard(list.lock);
    Node* chain = list.returned.exchange(nullptr, std::memory_order_acquire);
    if (chain == nullptr)
        return std::exchange(list.head, nullptr);
    Node* tail = chain;
    while (tail->next)
        tail = tail->next;
    tail->next = std::exchange(list.head, nullptr);
    return chain;
}

// Once a burst is over, gives back the nodes beyond each list's reserve,
// with no lock held while they are freed.
void CEventQueue::TrimFreeLists()
{
    if (m_nodes.load(std::memory_order_relaxed) <= kFreeLists * kNodesKeptPerList)
        return;
    for (CFreeList& list : m_free) {
        Node* kept = TakeFreeNodes(list);
        if (kept == nullptr)
            continue;
        Node* keptTail = kept;
        for (size_t n = 1; n < kNodesKeptPerList && keptTail->next; ++n)
            keptTail = keptTail->next;
        Node* chain = keptTail->next;
        {
            std::lock_guard<std::mutex> guard(list.lock);
            keptTail->next = list.head;
            list.head = kept;
        }
        DeleteChain(chain);
    }
}

void CEventQueue::NoteDrained()
{
    // Read before they are taken: the drain looks here every time it finds the queue empty.
    if (m_droppedUntold.load(std::memory_order_relaxed) != 0) {
        const uint64_t untold = m_droppedUntold.exchange(0, std::memory_order_relaxed);
        if (untold > 0)
            std::fprintf(stderr, "event queue was full (%zu records): %llu notifications dropped\n", m_capacity,
                         static_cast<unsigned long long>(untold));
    }
    if (m_lostUntold.load(std::memory_order_relaxed) != 0) {
        const uint64_t untold = m_lostUntold.exchange(0, std::memory_order_relaxed);
        if (untold > 0)
            std::fprintf(stderr, "event queue reached its limit (%zu records): %llu records lost\n", m_limit,
                         static_cast<unsigned long long>(untold));
    }
}

void CEventQueue::DeleteChain(Node* node)
{
    while (node) {
        Node* next = node->next;
        delete node;
        m_nodes.fetch_sub(1, std::memory_order_relaxed);
        node = next;
    }
}

void CEventQueue::Clear()
{
    while (Node* node = TakeFront())
        Recycle(node);
    ReturnDone();
    for (CFreeList& list : m_free)
        DeleteChain(TakeFreeNodes(list));
}
