/*
 * Names the integers that CommandCode holds while a command is armed and that the pick bodies test
 * to decide whether a press is theirs. The values are distinct, but neither contiguous nor
 * declared in rising order, so they suit comparisons and switch labels, not array indexes or
 * loops. A new command needs a value no other line uses, since two equal codes could not be told
 * apart.
 */
#pragma once
// The numbers of the drawing commands (CommandCode).
#include <cstdint>

namespace draw {

inline constexpr int32_t CmdSketch = 5102;
inline constexpr int32_t CmdEndPoint = 5103;
inline constexpr int32_t CmdMidPoint = 5104;
inline constexpr int32_t CmdCentre = 5105;
inline constexpr int32_t CmdPointLineLine = 5106;
inline constexpr int32_t CmdPointLineArc = 5107;
inline constexpr int32_t CmdPointArcArc = 5108;
inline constexpr int32_t CmdOnPCD = 5109;
inline constexpr int32_t CmdOnLine = 5110;
inline constexpr int32_t CmdPolarPoint = 5111;
inline constexpr int32_t CmdPointDelete = 5112;
inline constexpr int32_t CmdOnCentres = 5114;
inline constexpr int32_t CmdPointPoint = 5201;
inline constexpr int32_t CmdPointAngle = 5202;
inline constexpr int32_t CmdLinePointArc = 5203;
inline constexpr int32_t CmdArcAngle = 5204;
inline constexpr int32_t CmdRectangle = 5205;
inline constexpr int32_t CmdHorizontal = 5206;
inline constexpr int32_t CmdVertical = 5207;
inline constexpr int32_t CmdLineOffset = 5208;
inline constexpr int32_t CmdChamfer = 5209;
inline constexpr int32_t CmdLineDelete = 5211;
inline constexpr int32_t CmdLineArcArc = 5213;
inline constexpr int32_t CmdPerpendicular = 5215;
inline constexpr int32_t CmdOnCorner = 5216;
inline constexpr int32_t CmdCentrePoint = 5302;
inline constexpr int32_t CmdTwoPoints = 5303;
inline constexpr int32_t CmdThreePoints = 5304;
inline constexpr int32_t CmdCirclePointArc = 5305;
inline constexpr int32_t CmdCircleArcArc = 5306;
inline constexpr int32_t CmdCircleLineLine = 5307;
inline constexpr int32_t CmdCircleLineArc = 5308;
inline constexpr int32_t CmdCircleLinePoint = 5309;
inline constexpr int32_t CmdArcOffset = 5310;
inline constexpr int32_t CmdArcDelete = 5311;
inline constexpr int32_t CmdTrim = 5401;
inline constexpr int32_t CmdBreakAtPoint = 5402;
inline constexpr int32_t CmdBreakAtMiddle = 5403;
inline constexpr int32_t CmdRotationCentre = 5405;
// CommandHost::ChainCommand takes the undo, delete, offset, reverse and fillet codes together with
// the number of the chain or group to work on.
inline constexpr int32_t CmdUndoChain = 5410;
inline constexpr int32_t CmdDeleteChain = 5411;
inline constexpr int32_t CmdOffsetChain = 5412;
inline constexpr int32_t CmdReverseChain = 5413;
// Equals CmdOffsetChain plus 10000 (5412 + 10000 = 15412) yet is a different command, so compare
// the full number: the last four digits alone would turn a fillet into an offset.
inline constexpr int32_t CmdFilletChain = 15412;
// Delete Chain without its question: the corner radius's OK removes the chain it replaced.
inline constexpr int32_t CmdDeleteChainQuiet = 15411;
inline constexpr int32_t CmdSetDatum = 5415;
inline constexpr int32_t CmdGridValue = 5507;
inline constexpr int32_t CmdChangeColour = 5508;
inline constexpr int32_t CmdGroupAll = 5509;
inline constexpr int32_t CmdGroupPoints = 5510;
inline constexpr int32_t CmdModifyGroup = 5512;
inline constexpr int32_t CmdChangeLayer = 5513;
inline constexpr int32_t CmdGroupLines = 5515;
inline constexpr int32_t CmdGroupArcs = 5516;
inline constexpr int32_t CmdGroupColour = 5517;
inline constexpr int32_t CmdGroupLinesArcs = 5518;
inline constexpr int32_t CmdDimPoints = 5601;
inline constexpr int32_t CmdDimElement = 5602;
inline constexpr int32_t CmdDimAngle = 5603;
inline constexpr int32_t CmdHatch = 5604;
inline constexpr int32_t CmdAnalyse = 5605;
inline constexpr int32_t CmdDistance = 5606;
inline constexpr int32_t CmdAnnotate = 5609;
inline constexpr int32_t CmdHatchToLines = 5610;
// From here on the codes lie outside the span 5102 to 5610, so a range test over that span misses
// them.
inline constexpr int32_t CmdChain = 6201;
inline constexpr int32_t CmdStartElement = 7001;
inline constexpr int32_t CmdLineStyle = 7002;
inline constexpr int32_t CmdDeleteByPick = 10001;
// Shares its last four digits with CmdPointPoint (5201); only the added 10000 keeps the two apart.
inline constexpr int32_t CmdMoveByPoint = 15201;

}  // namespace draw
