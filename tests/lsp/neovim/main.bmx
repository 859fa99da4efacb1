' A game loop for the editor test: text before an offense holds é and 😀.
Local title$ = "Ça 😀",x:Int
Local width:Int,height:Int

Type Player
	Field name$
End Type
