#include "core/events/EventQueue.h"

#include "platform/win/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

CEventQueue::CEventQueue(size_t capacity, DropRule mayDrop)
    : m_capacity(capacity), m_mayDrop(mayDrop), m_tail(&m_stub), m_head(&m_stub)
{
    m_stub.next.store(nullptr, std::memory_order_relaxed);
}

CEventQueue::~CEventQueue()
{
    Clear();
    if (m_head != &m_stub)
        DeleteChain(m_head);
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

// Waits for room up to kPushWaitMs of the layer's clock; the room reserved,
// 0 when none came.
size_t CEventQueue::WaitForRoom()
{
    // Room is usually made within microseconds: yield a little before sleeping.
    for (int spin = 0; spin < kSpinsBeforeSleep; ++spin) {
        std::this_thread::yield();
        if (const size_t room = Reserve())
            return room;
    }
    const ULONGLONG deadline = kavo::CClock::TickMs() + kPushWaitMs;
    m_waiters.fetch_add(1);
    std::unique_lock<std::mutex> hold(m_roomLock);
    size_t reserved = Reserve();
    while (reserved == 0) {
        const ULONGLONG now = kavo::CClock::TickMs();
        if (now >= deadline)
            break;
        // The clock may be frozen and advanced by a test, so the bound is
        // looked at again after short slices.
        std::chrono::milliseconds slice(kavo::CClock::IsFrozen() ? 2 : 50);
        slice = std::min(slice, std::chrono::milliseconds(deadline - now));
        m_room.wait_for(hold, slice);
        reserved = Reserve();
    }
    hold.unlock();
    m_waiters.fetch_sub(1);
    return reserved;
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
    if (Node* node = list.head) {
        list.head = node->next.load(std::memory_order_relaxed);
        --list.count;
        return node;
    }
    // Left uninitialised but for its links: the record is copied over it.
    m_nodes.fetch_add(1, std::memory_order_relaxed);
    Node* node = new Node;
    node->freeList = static_cast<uint32_t>(index);
    return node;
}

void CEventQueue::Link(Node* node)
{
    node->next.store(nullptr, std::memory_order_relaxed);
    Node* previous = m_tail.exchange(node, std::memory_order_acq_rel);
    previous->next.store(node, std::memory_order_release);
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
        const bool consumer = m_consumer.load(std::memory_order_relaxed) == std::this_thread::get_id();
        if (room == 0 && !consumer)
            room = WaitForRoom();
        if (room == 0) {
            if (m_mayDrop && m_mayDrop(record)) {
                m_dropped.fetch_add(1, std::memory_order_relaxed);
                m_droppedUntold.fetch_add(1, std::memory_order_relaxed);
                return false;
            }
            // Kept beyond the capacity.
            m_inUse.fetch_add(1, std::memory_order_relaxed);
            room = 1;
        }
        guard.lock();
        room += list.room.load(std::memory_order_relaxed);
    }
    list.room.store(room - 1, std::memory_order_relaxed);
    Node* node = NewNode(index);
    guard.unlock();
    node->filled.store(false, std::memory_order_relaxed);
    Link(node);
    node->area.valid = 1;
    node->area.reserved = 0;
    std::memcpy(&node->area.msg, &record, sizeof(tagLogicMsg));
    node->filled.store(true, std::memory_order_release);
    return true;
}

CEventQueue::Node* CEventQueue::TakeFront()
{
    m_consumer.store(std::this_thread::get_id(), std::memory_order_relaxed);
    Node* head = m_head;
    Node* next = head->next.load(std::memory_order_acquire);
    // Empty, a producer half way through linking, or one still copying its
    // record in: what is behind waits for the next drain.
    if (next == nullptr || !next->filled.load(std::memory_order_acquire)) {
        ReturnDone();
        if (next == nullptr) {
            TrimFreeLists();
            NoteDrained();
        }
        return nullptr;
    }
    // The record after it is fetched while this one is handled.
    if (Node* after = next->next.load(std::memory_order_relaxed))
        __builtin_prefetch(after, 0, 3);
    m_head = next;
    if (head != &m_stub)
        Recycle(head);
    ++m_taken;
    m_handled.store(m_handled.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return next;
}

void CEventQueue::Recycle(Node* node)
{
    node->next.store(nullptr, std::memory_order_relaxed);
    if (m_doneTail)
        m_doneTail->next.store(node, std::memory_order_relaxed);
    else
        m_done = node;
    m_doneTail = node;
    if (++m_doneCount >= kRecycleBatch)
        ReturnDone();
}

// Hands the handled nodes back to their producers' free lists, each in one
// splice under its lock, and wakes waiting producers. Nothing is given back
// to the allocator here: that waits until the queue is found empty.
void CEventQueue::ReturnDone()
{
    if (m_taken == 0 && m_done == nullptr)
        return;
    Node* heads[kFreeLists] = {};
    Node* tails[kFreeLists] = {};
    size_t counts[kFreeLists] = {};
    const size_t count = m_taken;
    m_taken = 0;
    for (Node* node = m_done; node;) {
        Node* next = node->next.load(std::memory_order_relaxed);
        const size_t index = node->freeList;
        node->next.store(heads[index], std::memory_order_relaxed);
        if (heads[index] == nullptr)
            tails[index] = node;
        heads[index] = node;
        ++counts[index];
        node = next;
    }
    m_done = nullptr;
    m_doneTail = nullptr;
    m_doneCount = 0;
    for (size_t i = 0; i < kFreeLists; ++i) {
        if (heads[i] == nullptr)
            continue;
        CFreeList& list = m_free[i];
        std::lock_guard<std::mutex> guard(list.lock);
        tails[i]->next.store(list.head, std::memory_order_relaxed);
        list.head = heads[i];
        list.count += counts[i];
    }
    m_inUse.fetch_sub(count, std::memory_order_release);
    m_handled.store(m_handled.load(std::memory_order_relaxed) - count, std::memory_order_release);
    if (m_waiters.load() > 0) {
        std::lock_guard<std::mutex> hold(m_roomLock);
        m_room.notify_all();
    }
}

// Once a burst is over, gives back the nodes beyond each list's reserve,
// with no lock held while they are freed.
void CEventQueue::TrimFreeLists()
{
    if (m_nodes.load(std::memory_order_relaxed) <= kFreeLists * kNodesKeptPerList)
        return;
    for (CFreeList& list : m_free) {
        Node* chain = nullptr;
        {
            std::lock_guard<std::mutex> guard(list.lock);
            if (list.count <= kNodesKeptPerList)
                continue;
            chain = list.head;
            list.head = nullptr;
            list.count = 0;
        }
        Node* kept = chain;
        Node* keptTail = chain;
        for (size_t n = 1; n < kNodesKeptPerList; ++n)
            keptTail = keptTail->next.load(std::memory_order_relaxed);
        chain = keptTail->next.load(std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> guard(list.lock);
            keptTail->next.store(list.head, std::memory_order_relaxed);
            list.head = kept;
            list.count += kNodesKeptPerList;
        }
        DeleteChain(chain);
    }
}

void CEventQueue::NoteDrained()
{
    // Read before it is taken: the drain looks here every time it finds the queue empty.
    if (m_droppedUntold.load(std::memory_order_relaxed) == 0)
        return;
    const uint64_t untold = m_droppedUntold.exchange(0, std::memory_order_relaxed);
    if (untold > 0)
        std::fprintf(stderr, "event queue was full (%zu records): %llu notifications dropped\n", m_capacity,
                     static_cast<unsigned long long>(untold));
}

void CEventQueue::DeleteChain(Node* node)
{
    while (node) {
        Node* next = node->next.load(std::memory_order_relaxed);
        delete node;
        m_nodes.fetch_sub(1, std::memory_order_relaxed);
        node = next;
    }
}

void CEventQueue::Clear()
{
    while (TakeFront()) {
    }
    ReturnDone();
    for (CFreeList& list : m_free) {
        Node* chain = nullptr;
        {
            std::lock_guard<std::mutex> guard(list.lock);
            chain = list.head;
            list.head = nullptr;
            list.count = 0;
        }
        DeleteChain(chain);
    }
}
