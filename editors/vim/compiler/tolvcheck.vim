" :compiler tolvcheck, then :make: tolvcheck checks the configuration that
" tolvctl reads from the current directory (or TOLVANE) and the quickfix
" list holds its findings. Its columns count a tab to the next multiple of
" 8, as %v does.
if exists("current_compiler")
  finish
endif
let current_compiler = "tolvcheck"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

CompilerSet makeprg=tolvcheck\ --format=gnu
CompilerSet errorformat=%f:%l:%v:\ %trror:\ %m,
                       \%f:%l:%v:\ %tarning:\ %m,
                       \%f:%l:%v:\ %tote:\ %m,
                       \tolvcheck:\ %trror:\ %m,
                       \tolvcheck:\ %tarning:\ %m,
                       \tolvcheck:\ %tote:\ %m
