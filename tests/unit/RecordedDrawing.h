#pragma once

// Drawing recorded in an enhanced metafile, which keeps every call with its
// arguments (each text output with its text, its reference point and the
// text colour set before it): what was drawn, in order, without reading
// pixels.

#include <windows.h>

#include <functional>

using RecordVisitor = std::function<void(const ENHMETARECORD& record)>;

inline int CALLBACK VisitRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM visitor) {
    (*reinterpret_cast<const RecordVisitor*>(visitor))(*record);
    return 1;
}

// Records what `draw` puts into a context made like `like`, then hands each
// record to `visit`, in order; false when no metafile could be made.
inline bool RecordDrawing(HDC like, const std::function<void(HDC)>& draw, const RecordVisitor& visit) {
    HDC recorder = CreateEnhMetaFileW(like, nullptr, nullptr, nullptr);
    if (!recorder) return false;
    draw(recorder);
    HENHMETAFILE recorded = CloseEnhMetaFile(recorder);
    if (!recorded) return false;
    (void)EnumEnhMetaFile(nullptr, recorded, VisitRecord, const_cast<RecordVisitor*>(&visit), nullptr);
    (void)DeleteEnhMetaFile(recorded);
    return true;
}
