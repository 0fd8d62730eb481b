#pragma once

// The cruise tours of one PTZ channel: an ordered list of cruises, each an
// ordered list of preset points with a stay in seconds, and the XML text a
// configuration is kept in (a channel's ".Cruise" file). Names are bytes of
// the ANSI code page, also under the XML's UTF-8 declaration, as stored files
// already hold them.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

struct tagCruisePoint
{
    int32_t pointId; // handed out by its cruise
    int32_t code;    // the preset number, 1 to 128
    int32_t stay;    // seconds at the preset
};

class CCruise
{
public:
    static constexpr std::size_t kNameBytes = 32;

    CCruise(int id, const char* name);

    int GetId() const { return m_id; }
    const char* GetName() const { return m_name; }
    // At most 31 bytes, cut at a character boundary; null changes nothing.
    void SetName(const char* name);
    int GetLastPointNumber() const { return m_lastPointNumber; }
    void SetLastPointNumber(int number) { m_lastPointNumber = number; }
    std::size_t GetPointCount() const { return m_points.size(); }

    // Appends a point with the next point id.
    tagCruisePoint* AddPoint(int code, int stay);
    // 0 when the first point with that id was deleted, -1 when none has it.
    int DeletePoint(int pointId);
    // The last point number keeps its value, so later points get new ids.
    void ClearPoints();
    tagCruisePoint* FirstPoint();
    tagCruisePoint* NextPoint();
    // The runner's own cursor: NextRunPoint wraps from the last point to the
    // first and gives null only for an empty cruise.
    tagCruisePoint* FirstRunPoint();
    tagCruisePoint* NextRunPoint();

private:
    using PointList = std::list<tagCruisePoint>;

    int m_id;
    char m_name[kNameBytes] = {};
    int m_lastPointNumber = 0;
    PointList m_points;
    PointList::iterator m_pointCursor;
    PointList::iterator m_runCursor;
};

class CCruiseConfig
{
public:
    // The size of a channel's ".Cruise" block: the text and its zero must fit.
    static constexpr std::size_t kXmlBufferSize = 7168;

    enum : int
    {
        kOk = 0,
        kErrNoBuffer = -101,      // SaveXml without a buffer
        kErrParse = -101,         // LoadXml of a text that is not well-formed
        kErrTooLong = -102,
        kErrNoRoot = -201,
        kErrMissingAttribute = -202,
        kErrAddCruise = -205,
        kErrAddPoint = -206
    };

    CCruiseConfig() = default;
    CCruiseConfig(const CCruiseConfig&) = delete;
    CCruiseConfig& operator=(const CCruiseConfig&) = delete;

    // Replaces the whole content; a failing read keeps what was read before
    // the failing element.
    int LoadXml(const char* text);
    // Writes the zero-terminated text into buffer (kXmlBufferSize bytes) and
    // adds its length without the zero to length.
    int SaveXml(char* buffer, int& length);

    // Null when name is null; ids and names are not checked for doubles.
    CCruise* AddCruise(const char* name, int id);
    int DeleteCruise(int id);
    bool HasCruiseId(int id) const;
    CCruise* FindCruiseById(int id);
    bool HasCruiseName(const char* name) const;
    CCruise* FindCruiseByName(const char* name);
    int GetCruiseIdByName(const char* name) const;
    void Clear();
    std::size_t GetCruiseCount() const { return m_cruises.size(); }
    CCruise* FirstCruise();
    CCruise* NextCruise();

private:
    using CruiseList = std::list<std::unique_ptr<CCruise>>;

    const CCruise* FindByName(const char* name) const;

    CruiseList m_cruises;
    CruiseList::iterator m_cursor = m_cruises.end();
};
