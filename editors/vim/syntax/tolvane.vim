" Tolvane.Cfg as tolvctl reads it: the twelve keywords that start a line in
" its first column, in any letter case and with nothing required after them,
" and the comment lines. A keyword indented by blanks is marked, since
" tolvctl passes over it. Every other line is the mailer's own and stays
" plain.
if exists("b:current_syntax")
  finish
endif

syntax case ignore
syntax match tolvaneComment "^[;%].*$"
syntax match tolvaneKeyword "^\%(Zone\|System\|Sysop\|Boss\|Point\|Aka\|Address\|Hold\|NetFile\|NetMail\|Include\|PrivateNet\)"
syntax match tolvaneIndented "^[ \t]\+\%(Zone\|System\|Sysop\|Boss\|Point\|Aka\|Address\|Hold\|NetFile\|NetMail\|Include\|PrivateNet\)"

highlight default link tolvaneComment Comment
highlight default link tolvaneKeyword Statement
highlight default link tolvaneIndented Error

let b:current_syntax = "tolvane"
