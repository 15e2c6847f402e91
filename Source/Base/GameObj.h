// The object base of entities, components and processes: an intrusive reference count, the
// Smart pointer, and GameObj with its id registry, watchers and deferred deletion.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    // Asserts "m_ref <= 0".
    virtual ~RefCounted();
    // Called when the count drops below 1; deletes the object by default.
    virtual void Release();

    void AddRef() { ++m_ref; }
    // Drops one reference and calls Release when the count is then below 1.
    void DropRef();
    int32_t GetRefCount() const { return m_ref; }

protected:
    int32_t m_ref = 0;
};

// Holds one reference to a RefCounted object. Assignment takes the new reference before
// dropping the old one, so assigning a Smart to itself keeps the object alive.
template <class T>
class Smart {
public:
    Smart() = default;
    Smart(T* p) : m_p(p) { if (m_p) m_p->AddRef(); }
    Smart(const Smart& other) : Smart(other.m_p) {}
    template <class U>
    Smart(const Smart<U>& other) : Smart(other.Get()) {}
    ~Smart() { if (m_p) m_p->DropRef(); }
    Smart& operator=(const Smart& other) { return Assign(other.m_p); }
    Smart& operator=(T* p) { return Assign(p); }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    Smart& Assign(T* p) {
        if (p)
            p->AddRef();
        T* old = m_p;
        m_p = p;
        if (old)
            old->DropRef();
        return *this;
    }
    T* m_p = nullptr;
};

class GameObj : public RefCounted {
public:
    // Registers the object under the next id with one reference, held by its creator.
    GameObj();
    // Asserts "!\"Deleted without Flagging of Deletion\"" for an object never flagged.
    ~GameObj() override;

    virtual std::string GetDescription() const { return "GameObj"; }
    // Called on each watcher when an object it watches is flagged.
    virtual void OnWatchedObjectDestroyed(GameObj* watched) { (void)watched; }
    // Called by whoever destroys the object, right after flagging it; silent at world end,
    // so the object skips its side effects.
    virtual void OnDestroy(bool silent) { (void)silent; }

    uint32_t GetId() const { return m_id; }
    bool IsDestroyed() const { return m_destroyed != 0; }

    // Marks the object done, queues it for DeleteFlagged and tells its watchers, in
    // registration order. Asserts "!\"Already Flagged for deletion\"" when flagged before.
    void FlagForDeletion();
    // Watchers hold no reference: one that dies first must remove itself.
    void AddWatcher(GameObj* watcher);
    // Every occurrence of the watcher.
    void RemoveWatcher(GameObj* watcher);

    // Releases the flagged objects, most recent first, including objects flagged meanwhile.
    static void DeleteFlagged();
    // True when no object is alive. Otherwise logs each live object, empties the registry and
    // asserts "!\"Game objects leaked\"".
    static bool ReportLeaks();
    // Restarts the ids at 1 for a new game; asserts "s_gameObjsAllocatedCnt == 0".
    static void ResetIds();
    // The live object with that id, or null.
    static GameObj* Find(uint32_t id);
    static int32_t GetLiveCount();
    // Tests only: forgets every live and flagged object and restarts the ids, so one test's
    // deliberate leak does not fail the next.
    static void ResetForTests();

private:
    uint32_t m_id;
    uint8_t m_destroyed = 0;
    std::vector<GameObj*>* m_watchers = nullptr;
};

// Every live object by id.
extern std::unordered_map<uint32_t, GameObj*> g_gameObjRegistry;
// Flagged objects not yet released; holds no references.
extern std::list<GameObj*> g_flaggedGameObjs;
// The last id given.
extern uint32_t g_nextGameObjId;
