/*
 * Holds sample spectra as text constants, one per library and one per unknown. `SampleLibraries`
 * writes each library text to a file and builds a library from it, while the unknowns suit
 * `StartedEngine::Import`, which takes such a text. The texts lean on one another: the replicates
 * repeat compounds of the main library, and two of the unknowns imitate library spectra, so a
 * changed peak or a moved record in one text can alter what a search with another finds.
 */
#pragma once

#include <string_view>

// Small libraries and unknowns in the text spectrum form. The peaks are approximations of the main ones.
namespace zarnms::test {

/// The IDs of the main library's spectra.
enum MainId {
    // The IDs count up from 1 in the order of the records in `mainLibraryText`, so that caffeine,
    // its tenth record, is 10. A record inserted or moved there needs the same change here.
    benzeneId = 1,
    tolueneId,
    ethylbenzeneId,
    xyleneId,
    chlorobenzeneId,
    phenolId,
    hexaneId,
    heptaneId,
    pineneId,
    caffeineId,
};

// The records differ on purpose-sized details: only the first four have a retention index, only
// the first two a synonym, and only toluene a comment. Ethylbenzene and p-xylene share their
// formula and the base peak 91, and the name of α-pinene is not plain ASCII. The strongest peak of
// each spectrum is 999.
inline constexpr std::string_view mainLibraryText = R"(Name: Benzene
Synon: Benzol
Formula: C6H6
CAS#: 71-43-2
SMILES: c1ccccc1
InChIKey: UHOVQNZJYSORNB-UHFFFAOYSA-N
Retention_index: SemiStdNP=654/5/20
Num Peaks: 8
39 110; 50 160; 51 190; 52 190; 74 50; 77 250; 78 999; 79 65

Name: Toluene
Synon: Methylbenzene
Formula: C7H8
CAS#: 108-88-3
SMILES: Cc1ccccc1
InChIKey: YXFVVABEGXRONW-UHFFFAOYSA-N
Retention_index: SemiStdNP=763/8/30
Comments: Source=solvent Purity=99
Num Peaks: 8
39 110; 51 65; 63 75; 65 120; 89 40; 91 999; 92 700; 93 50

Name: Ethylbenzene
Formula: C8H10
CAS#: 100-41-4
SMILES: CCc1ccccc1
InChIKey: YNQLUTRBYVCPMQ-UHFFFAOYSA-N
Retention_index: SemiStdNP=855/10/30
Num Peaks: 9
39 70; 51 110; 65 90; 77 90; 78 70; 91 999; 92 75; 105 50; 106 300

Name: p-Xylene
Formula: C8H10
CAS#: 106-42-3
SMILES: Cc1ccc(C)cc1
InChIKey: URLKBWYHVLBVBO-UHFFFAOYSA-N
Retention_index: SemiStdNP=865/7/30
Num Peaks: 10
39 80; 51 100; 65 60; 77 130; 79 70; 91 999; 92 75; 103 60; 105 290; 106 620

Name: Chlorobenzene
Formula: C6H5Cl
CAS#: 108-90-7
SMILES: Clc1ccccc1
InChIKey: MVPPADPHJFYWMZ-UHFFFAOYSA-N
Num Peaks: 9
38 50; 50 120; 51 150; 74 45; 77 500; 112 999; 113 66; 114 325; 115 21

Name: Phenol
Formula: C6H6O
CAS#: 108-95-2
SMILES: Oc1ccccc1
InChIKey: ISWSIDIOOBJBQZ-UHFFFAOYSA-N
Num Peaks: 7
39 200; 40 100; 55 70; 65 250; 66 350; 94 999; 95 65

Name: Hexane
Formula: C6H14
CAS#: 110-54-3
SMILES: CCCCCC
InChIKey: VLKZOEOYAKHREP-UHFFFAOYSA-N
Num Peaks: 8
29 420; 41 700; 42 400; 43 790; 56 460; 57 999; 71 50; 86 150

Name: Heptane
Formula: C7H16
CAS#: 142-82-5
SMILES: CCCCCCC
InChIKey: IMNFDUFMRHMDMM-UHFFFAOYSA-N
Num Peaks: 9
29 400; 41 550; 42 250; 43 999; 56 260; 57 480; 70 180; 71 460; 100 130

Name: α-Pinene
Formula: C10H16
CAS#: 80-56-8
SMILES: CC1=CCC2CC1C2(C)C
InChIKey: GRWFGVWFFZKLTI-UHFFFAOYSA-N
Num Peaks: 9
41 190; 77 290; 79 230; 91 400; 92 360; 93 999; 105 100; 121 130; 136 75

Name: Caffeine
Formula: C8H10N4O2
CAS#: 58-08-2
SMILES: Cn1cnc2c1c(=O)n(C)c(=O)n2C
InChIKey: RYYVLZVUVIJVGH-UHFFFAOYSA-N
Num Peaks: 8
42 90; 55 340; 67 370; 82 260; 109 600; 165 50; 194 999; 195 100
)";

// Both compounds are in the main library too, with the same CAS numbers and InChIKeys but other
// intensities and one peak fewer. Their order is reversed: toluene comes first here and second
// there.
inline constexpr std::string_view replicatesLibraryText = R"(Name: Toluene
Formula: C7H8
CAS#: 108-88-3
InChIKey: YXFVVABEGXRONW-UHFFFAOYSA-N
Num Peaks: 7
39 190; 51 100; 63 100; 65 160; 91 999; 92 590; 93 40

Name: Benzene
Formula: C6H6
CAS#: 71-43-2
InChIKey: UHOVQNZJYSORNB-UHFFFAOYSA-N
Num Peaks: 7
39 140; 50 200; 51 220; 52 200; 77 200; 78 999; 79 60
)";

// Neither compound is in the main library. Neither has an InChIKey, and anisole has no CAS number
// either, which leaves it only its name, formula and structure.
inline constexpr std::string_view userLibraryText = R"(Name: Acetone
Formula: C3H6O
CAS#: 67-64-1
SMILES: CC(C)=O
Num Peaks: 5
15 230; 27 60; 42 70; 43 999; 58 330

Name: Anisole
Formula: C7H8O
SMILES: COc1ccccc1
Num Peaks: 7
39 250; 51 120; 65 600; 77 160; 78 580; 93 150; 108 999
)";

// The two caffeine records share precursor and structure, and differ in instrument and collision
// energy: from 20 to 40 the precursor peak falls from 800 to 60 and 69.0447 appears. Theophylline
// has that fragment as well. Salicylic acid is the only record of negative ions.
inline constexpr std::string_view tandemLibraryText = R"(Name: Caffeine
Formula: C8H10N4O2
CAS#: 58-08-2
SMILES: Cn1cnc2c1c(=O)n(C)c(=O)n2C
InChIKey: RYYVLZVUVIJVGH-UHFFFAOYSA-N
Spectrum_type: MS2
Precursor_type: [M+H]+
PrecursorMZ: 195.0877
Ion_mode: P
Instrument_type: HCD
Collision_energy: 20
Num Peaks: 5
83.0604 30
110.0713 140
123.0427 35
138.0662 999
195.0877 800

Name: Caffeine
Formula: C8H10N4O2
CAS#: 58-08-2
SMILES: Cn1cnc2c1c(=O)n(C)c(=O)n2C
InChIKey: RYYVLZVUVIJVGH-UHFFFAOYSA-N
Spectrum_type: MS2
Precursor_type: [M+H]+
PrecursorMZ: 195.0877
Ion_mode: P
Instrument_type: Q-TOF
Collision_energy: 40
Num Peaks: 6
69.0447 300
83.0604 350
110.0713 700
123.0427 300
138.0662 999
195.0877 60

Name: Theophylline
Formula: C7H8N4O2
CAS#: 58-55-9
SMILES: Cn1c2nc[nH]c2c(=O)n(C)c1=O
InChIKey: ZFXYFBGIUFBOJW-UHFFFAOYSA-N
Spectrum_type: MS2
Precursor_type: [M+H]+
PrecursorMZ: 181.0720
Ion_mode: P
Instrument_type: HCD
Collision_energy: 20
Num Peaks: 4
69.0447 60
96.0556 150
124.0505 999
181.0720 700

Name: Salicylic acid
Formula: C7H6O3
CAS#: 69-72-7
SMILES: OC(=O)c1ccccc1O
InChIKey: YGSDEFSMJLZEOE-UHFFFAOYSA-N
Spectrum_type: MS2
Precursor_type: [M-H]-
PrecursorMZ: 137.0244
Ion_mode: N
Instrument_type: HCD
Collision_energy: 20
Num Peaks: 3
65.0397 60
93.0346 999
137.0244 300
)";

// Has the same eight m/z values as toluene in the main library with slightly other intensities,
// such as 720 instead of 700 at 92. No formula or identifier names the compound.
inline constexpr std::string_view unknownToluene = R"(Name: Unknown solvent
MW: 92
Num Peaks: 8
39 100; 51 60; 63 70; 65 110; 89 35; 91 999; 92 720; 93 55
)";

// Follows the caffeine record of collision energy 20, each peak 0.0001 or 0.0002 away. The
// precursor is off by 0.0002 at 195.0877, about 1 ppm, so a search needs at least that tolerance
// to find it.
inline constexpr std::string_view unknownTandemCaffeine = R"(Name: Unknown stimulant
PrecursorMZ: 195.0879
Precursor_type: [M+H]+
Ion_mode: P
Num Peaks: 5
83.0605 40
110.0712 160
123.0428 30
138.0663 999
195.0879 750
)";

/// Of caffeine's precursor, with no fragment that its spectra hold.
inline constexpr std::string_view unknownTandemWithoutKnownFragment = R"(Name: Unknown without a known fragment
PrecursorMZ: 195.0879
Ion_mode: P
Num Peaks: 1
50.0153 999
)";

}  // namespace zarnms::test
