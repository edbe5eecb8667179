# The sort editor: its dialog (the window is centred when it opens) and the
# icons of its key list. Item numbers are fixed: 1 OK, 2 Cancel, 3 Clear,
# 4 column list, 5 key list, 6 prompt, 7 separator.
resource 'DLOG' 20001 "Sort editor" {
  int16 0  int16 0  int16 324  int16 400   # bounds
  int16 1                                 # procID: a modal dialog frame
  int8 1  int8 0  int8 0  int8 0          # visible, no close box
  int32 0                                 # refCon
  int16 20002                             # item list (20001 is the alert's)
  pstring "Sort"
}
resource 'DITL' 20002 "Sort editor items" {
  int16 6
  # OK: sorts by the keys listed
  int32 0  int16 292  int16 318  int16 312  int16 388  int8 4  pstring "OK"
  # Cancel
  int32 0  int16 292  int16 228  int16 312  int16 298  int8 4  pstring "Cancel"
  # Clear: empties the key list
  int32 0  int16 292  int16 12  int16 312  int16 82  int8 4  pstring "Clear"  int8 0
  # the columns: 15 rows of 15 pixels inside a frame, the scroll bar at the right
  int32 0  int16 40  int16 12  int16 267  int16 182  int8 0  pstring ""
  # the sort keys, a direction icon at each row's right end
  int32 0  int16 40  int16 218  int16 267  int16 388  int8 0  pstring ""
  # the prompt (an area's own prompt replaces it)
  int32 0  int16 10  int16 12  int16 26  int16 388  int8 136  pstring "Double-click or drag columns into the sort order:"  int8 0
  # the separator line
  int32 0  int16 280  int16 12  int16 281  int16 388  int8 128  pstring ""
}

# Icons, 32 x 32 bits each, drawn at half size: every pixel of the 16 x 16
# picture is a 2 x 2 block.
resource 'ICON' 20001 "Sort editor: insertion marker" {
  hex "
    00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
    00 00 00 00 00 00 00 00 00 C0 00 00 00 C0 00 00
    00 FC 00 00 00 FC 00 00 00 FF C0 00 00 FF C0 00
    00 FF FC 00 00 FF FC 00 00 FF FF C0 00 FF FF C0
    00 FF FC 00 00 FF FC 00 00 FF C0 00 00 FF C0 00
    00 FC 00 00 00 FC 00 00 00 C0 00 00 00 C0 00 00
    00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
    00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
  "
}
resource 'ICON' 20002 "Sort editor: ascending" {
  hex "
    00 00 00 00 00 00 00 00 00 03 C0 00 00 03 C0 00
    00 0F F0 00 00 0F F0 00 00 3F FC 00 00 3F FC 00
    00 FF FF 00 00 FF FF 00 03 FF FF C0 03 FF FF C0
    00 03 C0 00 00 03 C0 00 00 03 C0 00 00 03 C0 00
    00 03 C0 00 00 03 C0 00 00 03 C0 00 00 03 C0 00
    00 03 C0 00 00 03 C0 00 00 03 C0 00 00 03 C0 00
    00 03 C0 00 00 03 C0 00 00 00 00 00 00 00 00 00
    00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
  "
}
resource 'ICON' 20003 "Sort editor: descending" {
  hex "
    00 00 00 00 00 00 00 00 00 03 C0 00 00 03 C0 00
    00 03 C0 00 00 03 C0 00 00 03 C0 00 00 03 C0 00
    00 03 C0 00 00 03 C0 00 00 03 C0 00 00 03 C0 00
    00 03 C0 00 00 03 C0 00 00 03 C0 00 00 03 C0 00
    03 FF FF C0 03 FF FF C0 00 FF FF 00 00 FF FF 00
    00 3F FC 00 00 3F FC 00 00 0F F0 00 00 0F F0 00
    00 03 C0 00 00 03 C0 00 00 00 00 00 00 00 00 00
    00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
  "
}
