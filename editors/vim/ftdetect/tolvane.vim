" The event and configuration files of the Tolvane mailer, over vim's own
" *.cfg type. An included file may have any name: give it the file type with
" a first line such as "; vim: filetype=tolvane".
autocmd BufNewFile,BufRead {Tolvane,TOLVANE,tolvane}.{Cfg,CFG,cfg,Evt,EVT,evt} set filetype=tolvane
