// The colour tables of a CMYK output profile as functions: an "A2B" table
// from ink to CIELAB with its derivatives, which separations are solved
// on, and a "B2A" table whose nodes are CIELAB colours and hold inks.
// Values are kept in double; the tag's encoding is undone on reading and
// done again only when a table is stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "updater/icc/IccTags.h"
#include "updater/icc/ProfileImage.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

using LabColor = std::array<double, 3>;
using InkValues = std::array<double, 4>;  // C, M, Y, K as fractions 0..1

// Reads a lut8 ("mft1") or lut16 ("mft2") tag whole. lut8 tables hold
// their bytes, lut16 tables their 16-bit values. 0, or 1 when the tag is
// absent, of another type, or its tables do not fit inside it.
int ReadLutTables(const ProfileImage& image, std::uint32_t signature, LutHead& head, LutTables& tables);

// A table of evenly spaced entries over 0..1, taken linearly between them.
struct EvenTable {
    std::vector<double> values;
    double At(double x) const;
    double At(double x, double& slope) const;
    // The first x at which the table reaches `value` (the nearest end when
    // it never does); exact and fast for an identity table.
    double Reaching(double value) const;
    bool identity = false;
};

// An "A2B" colour table of four inks and a CIELAB side.
class LabTable {
public:
    // 0 when the tag is a lut8 or lut16 of 4 inputs and 3 outputs.
    int Load(const ProfileImage& image, std::uint32_t signature);
    LabColor At(const InkValues& ink) const;
    // The colour and its derivatives: jacobian[component][ink].
    LabColor At(const InkValues& ink, double jacobian[3][4]) const;

private:
    int points = 0;
    bool wide = false;
    EvenTable input[4];
    EvenTable output[3];
    std::vector<double> grid;  // nodes x 3, each 0..1 of full scale
};

// A "B2A" colour table of a CIELAB side and four inks.
class InkTable {
public:
    // 0 when the tag is a lut8 or lut16 of 3 inputs and 4 outputs.
    int Load(const ProfileImage& image, std::uint32_t signature);
    std::size_t Nodes() const { return tables.grid.size() / 4; }
    int GridPoints() const { return head.gridPoints; }
    // The CIELAB colour the input tables bring onto the node.
    LabColor NodeLab(std::size_t node) const;
    // The node's inks after the output tables.
    InkValues NodeInk(std::size_t node) const;
    // Stores inks at the node through the inverse of the output tables.
    void SetNodeInk(std::size_t node, const InkValues& ink);
    // The table's inks at any colour, trilinear between the nodes.
    InkValues At(const LabColor& lab) const;
    // Writes the grid back into the tag, where it stood.
    int Store(ProfileImage& image, std::uint32_t signature) const;

private:
    double EncodedPcs(int component, double value) const;
    double NodeValue(std::size_t node, int ink) const;

    LutHead head;
    LutTables tables;
    EvenTable input[3];
    EvenTable output[4];
    std::vector<double> nodeCode[3];  // per grid index: the PCS code (0..1) the input table brings there
};

// CIELAB of a lut tag's PCS code (0..1 of full scale) and back: lut8 holds
// L* 0..100 over 0..255, lut16 the version 2 16-bit encoding.
double DecodePcs(bool wide, int component, double code);
double EncodePcs(bool wide, int component, double value);

}  // namespace tvx
