#include "updater/app/CurvesCsv.h"

#include <cstdio>

#include "common/FileUtil.h"

namespace tvx {

namespace {

int WriteCurvesCsv(std::FILE* file, CurveView curveBuffer)
{
    std::fputs("input,C0,M0,Y0,K0,C1,M1,Y1,K1\n", file);
    for (int i = 0; i < 256; ++i) {
        std::fprintf(file, "%d", i);
        for (int curve = 0; curve < 8; ++curve) std::fprintf(file, ",%d", curveBuffer[curve * 256 + i]);
        std::fputc('\n', file);
    }
    return std::ferror(file) ? 0 : 1;
}

}  // namespace

int SaveCurvesCsv(const std::string& path, CurveView curveBuffer)
{
    return SaveFileAtomically(path, [curveBuffer](std::FILE* file) { return WriteCurvesCsv(file, curveBuffer); });
}

}  // namespace tvx
