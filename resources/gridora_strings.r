# Strings and the alert of the grid-area plug-in (real ids from the bundle map
# in gridora_bundle.r), and the host's own command-name list.

# Colour names, compared without regard to case or diacritics. Entry k names
# entry k - 1 of the plug-in palette 'pltt' 20001, which follows this order.
# The list ends at its first empty entry.
resource 'STR#' 20002 "Colour names" {
  strlist {
    "Black" "White" "Red" "Green" "Blue" "Yellow" "Cyan" "Magenta"
    "Orange" "Brown" "Purple" "Pink" "Gray" "Light Gray" "Dark Gray"
    "Dark Red" "Dark Green" "Dark Blue" "Light Blue" "Light Yellow"
  }
}

# Pattern names for column and row dividers: entry k is pattern k of the
# pattern list 'PAT#' 20001, which follows this order.
resource 'STR#' 20003 "Pattern names" {
  strlist {
    "Solid" "Dark Gray" "Gray" "Light Gray" "Dotted" "Dashed" "Sparse" "None"
  }
}

# Default display formats of columns whose format is empty, by array kind:
# 1 integer, 2 long integer, 3 real, 4 boolean (true label;false label),
# 5 date (date format number), 6 picture (display mode 3: proportional,
# never enlarged).
resource 'STR#' 20004 "Default formats" {
  strlist {
    "###,##0"
    "###,###,##0"
    "###,###,##0.00"
    "True;False"
    "1"
    "3"
  }
}

# Fonts of new columns: header font, size, style; list font, size, style;
# footer font, size, style. Sizes below 1 fall back to 12 for headers and 10
# elsewhere; styles are style numbers (0 plain, 1 bold, 2 italic, ...).
resource 'STR#' 20005 "Column defaults" {
  strlist {
    "Geneva" "12" "0"
    "Geneva" "10" "0"
    "Geneva" "10" "0"
  }
}

# Texts of area errors, shown after the command name (entries 2 to 4 follow a
# command's name, so they start with a separator).
resource 'STR#' 20006 "Area errors" {
  strlist {
    "The rows could not be copied to the clipboard."
    " : the area is not a valid block"
    " : the block is not a grid area"
    " : the block is an area of another kind"
    "No choice list"
    "Not enough memory for the cell selection."
    "The database did not take the value; the entry stays open. Host error"
  }
}

# The alert every message of the plug-in goes through: one static text made of
# the four parameter texts, and an OK button (item 1, the default).
resource 'ALRT' 20001 {
  int16 40  int16 40  int16 150  int16 440   # bounds: top, left, bottom, right
  int16 20001                                # item list
  int16 0x5555                               # stages: OK is the default, beep once
}

resource 'DITL' 20001 {
  int16 1                                    # item count - 1
  int32 0  int16 80 int16 310 int16 100 int16 380  int8 4    pstring "OK" int8 0   # button (texts padded to even length)
  int32 0  int16 10 int16 60  int16 70  int16 390  int8 0x88 pstring "^0^1^2^3" int8 0
}

# The host's own list of its command names; entry 212 is the command that
# releases the current record of a table.
resource 'STR#' 8 "Host command names" {
  strlist {
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""    ""    ""    ""    ""    ""    ""    ""    ""    ""
    ""
    "UNLOAD RECORD"
  }
}
