SuperStrict

' A tiny game loop that shows what knurl reports.
Framework brl.standardio
Include "game/player.bmx"

Const maxPlayers:Int = 4
Const SCREEN_WIDTH:Int = 640

Local players:TPlayer[] = New TPlayer[maxPlayers]
For Local i:Int = 0 Until maxPlayers
	players[i] = TPlayer.Create("Player " + i, i*10, 0)
Next

Try
	players[0].Move(1,2)
Catch e:Object
End Try

If players.length > 0 Then
	Print "ready"
Else
EndIf

Print "A very long line of text that goes on and on, well past the limit that knurl allows for one line of BlitzMax code."
