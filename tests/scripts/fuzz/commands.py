#!/usr/bin/env python3
"""Turns the player's list of commands into commands.vqi, for the command fuzzer.

Left out are the commands that leave the player (programs, requesters, the clipboard, ARexx
sends, URLs), that wait for input which never comes or for as long as their arguments say, that
end the script, and that print: the fuzzer's output is checked.
"""
import sys

LEFT_OUT = """
    Execute Run OpenURL RunRexxScript SendRexxCommand
    SystemRequest StringRequest FileRequest PathRequest
    SetClipboard GetClipboard PeekClipboard ClearClipboard
    WaitLeftMouse WaitRightMouse WaitMidMouse WaitKeyDown WhileRightMouseDown WhileMouseDown
    WhileKeyDown WhileMouseOn WaitEvent InKeyStr WaitPatternPosition WaitSongPosition WaitSampleEnd
    Wait WaitTimer VWait
    MoveBrush MoveAnim MoveTextObject MoveLayer MoveSprite PlayAnim PlayAnimDisk
    DisplayBrushFX DisplayTextObjectFX DisplayTransitionFX DisplayBGPicPartFX UndoFX ShowLayerFX
    HideLayerFX RemoveLayerFX
    End Error
    DebugStr DebugVal DebugPrint DebugOutput DumpButtons DumpLayers DumpMem DumpVideoTime
""".split()

names = [line.strip() for line in open(sys.argv[1]) if line.strip() and
         not line.startswith("::") and not line.strip().isdigit()]
kept = [name for name in names if name not in LEFT_OUT]
missing = set(LEFT_OUT) - set(names)
if missing:
    sys.exit(f"no such commands: {' '.join(sorted(missing))}")
print("Commands = {" + ", ".join(kept) + "}")
print("Names = {" + ", ".join(f'"{name}"' for name in kept) + "}")
